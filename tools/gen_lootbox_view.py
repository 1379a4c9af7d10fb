"""The menu's lootbox view, for tools/gen_menu.py: one page per tier in a snapping scroll view (its box, which
opens with an animation, its owned count and the row its items are revealed in), the next and previous page
buttons, the doubling switch with its no-video panel, and the templates of an item slot and its amount labels.
Also writes the item templates content/prefabs/lootbox/Lootbox<Kind>.json, one per item kind. The tiers' item
tables are content/tables/lootboxes.json."""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PREFABS = os.path.join(ROOT, "content", "prefabs", "lootbox")

TIERS = ["Bronze", "Silver", "Gold", "Platinum", "Diamond"]
TIER_COLORS = ["#e7a56b", "#cbd5e1", "#fcd34d", "#99f6e4", "#93c5fd"]
# In LootboxItemType order; the picture's frame in sprites/ui/lootbox_items.json.
KINDS = [("Coins", "coins"), ("Diamonds", "diamonds"), ("Hearts", "hearts"), ("GreenArrow", "green_arrow"),
         ("CoinGravity", "coin_gravity"), ("Feather", "feather"), ("Freeze", "freeze"), ("Magnet", "magnet"),
         ("Shield", "shield"), ("Speed", "speed"), ("Time", "time"), ("Super", "super")]

VIEW = "MenuCanvas/LootboxContent"
PAGES = VIEW + "/Pages"
CONTENT = PAGES + "/Content"
PAGE_W, PAGE_H = 1200, 720
ITEM_SIZE = 120


def write_item_prefabs():
    """One template per kind: the item's picture, which the amount labels are placed under."""
    os.makedirs(PREFABS, exist_ok=True)
    for name, frame in KINDS:
        doc = {"root": {"name": "Lootbox" + name, "components": [
            {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
             "anchoredPosition": [0, 0], "sizeDelta": [ITEM_SIZE, ITEM_SIZE]},
            {"type": "Image", "sprite": "sprites/ui/lootbox_items.json#" + frame, "color": "#ffffff"}]}}
        with open(os.path.join(PREFABS, "Lootbox%s.json" % name), "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")


def page(tier, name, rect, text, framed):
    # The tap target is a faint frame in the tier's colour, as every menu button is framed; the box in it carries
    # the animator and the handler its open clip calls.
    box = {"name": "Picture", "components": [
        rect(0, 0, 320, 320),
        {"type": "Image", "sprite": "sprites/ui/lootbox.json#%s_idle_0" % name.lower(), "color": "#ffffff"},
        {"type": "Animator", "controller": "Lootbox" + name},
        {"type": "LootboxHandler", "lootboxItemsParent": CONTENT + "/%s/Items" % name, "manager": VIEW,
         "audioClips": ["sounds/lootbox_reveal_pop.wav", "sounds/lootbox_reveal_sparkle.wav",
                        "sounds/lootbox_reveal_fanfare.wav"]}]}
    chest = {"name": "Chest", "components": [
        rect(0, 120, 360, 360), framed(TIER_COLORS[tier] + "40"),
        {"type": "Button", "onClick": [{"target": VIEW, "method": "OnLootboxButtonClicked", "arg": tier}]}],
        "children": [box]}
    return {"name": name, "components": [rect(PAGE_W / 2 + tier * PAGE_W, 0, PAGE_W, PAGE_H, (0, 0.5))],
            "children": [
                text("Name", name + " box", 0, 335, 900, 60, 56, TIER_COLORS[tier]),
                chest,
                text("OwnedLabel", "Owned:", -50, -87, 200, 44, 36),
                text("Amount", "0", 80, -87, 100, 44, 40, "#ffffff", align=3),
                {"name": "Items", "components": [rect(0, -235, 1100, 250),
                                                 {"type": "HorizontalLayoutGroup", "spacing": 16,
                                                  "childAlignment": 4}]}]}


def templates(text, framed):
    slot = {"name": "ItemSlot", "active": False, "components": [{"type": "RectTransform", "sizeDelta": [190, 250]}],
            "children": [{"name": "Reveal", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                 "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}, framed("#312e81")],
                "children": [{"name": "Glow", "components": [
                    {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                     "pivot": [0.5, 0.5], "anchoredPosition": [0, 40], "sizeDelta": [176, 176]},
                    {"type": "Image", "sprite": "sprites/ui/lootbox_items.json#glow", "color": "#ffffffcc"}]},
                    {"name": "Holder", "components": [
                        {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                         "pivot": [0.5, 0.5], "anchoredPosition": [0, 40], "sizeDelta": [ITEM_SIZE, ITEM_SIZE]}]}]}]}
    win = text("AmountLabel", "X 0", 0, -84, 190, 40, 36, "#fde68a")
    win["active"] = False
    old = text("OldAmountLabel", "X 0", 0, -120, 190, 26, 24, "#a5b4fc")
    old["active"] = False
    return [slot, win, old]


def lootbox_view(M, rect, text, button, image, framed):
    """M is the menu manager's object name; the rest are gen_menu.py's UI parts."""
    write_item_prefabs()
    content = {"name": "Content", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
         "anchoredPosition": [0, 0], "sizeDelta": [PAGE_W * len(TIERS), PAGE_H]}],
        "children": [page(t, n, rect, text, framed) for t, n in enumerate(TIERS)]}
    pages = {"name": "Pages", "components": [
        rect(0, 20, PAGE_W, PAGE_H), {"type": "RectMask2D"},
        {"type": "ScrollRect", "content": CONTENT, "horizontal": True, "vertical": False, "movementType": 2},
        {"type": "ScrollSnapRect", "nextButton": VIEW + "/NextButton", "prevButton": VIEW + "/PrevButton"}],
        "children": [content]}
    switch = {"name": "DoubleSwitch", "components": [rect(-420, -420, 560, 90), framed("#4338ca"),
                                                     {"type": "Button", "onClick": [
                                                         {"target": VIEW,
                                                          "method": "ToggleDoubleLootboxRewardActivation"}]}],
              "children": [text("On", "[x]", -230, 0, 80, 80, 40, "#fde047"),
                           text("Off", "[ ]", -230, 0, 80, 80, 40, "#9ca3af"),
                           text("Caption", "Double with a video", 40, 0, 460, 80, 30)]}
    hint = text("VideoHint", "Watch a video before each box to double its items", -420, -490, 900, 40, 26)
    no_video = {"name": "NoVideoPanel", "active": False,
                "components": [rect(0, 0, 900, 360), framed("#1f2937")],
                "children": [text("Message", "No video right now. Try again later.", 0, 50, 840, 120, 40),
                             button("OkButton", "OK", 0, -110, 240, 90, VIEW,
                                    "CloseNoVideosForDoubleLootboxRewardAviablePanel", "#16a34a")]}
    manager = {"type": "LootboxManager",
               "lootboxSound": "music/lootbox_ambience.wav",
               "lootboxAnimators": [CONTENT + "/%s/Chest/Picture" % n for n in TIERS],
               "lootboxItemsParent": [CONTENT + "/%s/Items" % n for n in TIERS],
               "lootboxHandlers": [CONTENT + "/%s/Chest/Picture" % n for n in TIERS],
               "lootboxAmountTexts": [CONTENT + "/%s/Amount" % n for n in TIERS],
               "lootboxItemPrefab": VIEW + "/ItemSlot",
               "lootboxItemWinAmountPrefab": VIEW + "/AmountLabel",
               "lootboxOldItemWinAmountPrefab": VIEW + "/OldAmountLabel",
               "itemTables": "tables/lootboxes.json",
               "scrollRect": PAGES, "scrollSnapRect": PAGES,
               "homeButton": VIEW + "/BackButton",
               "doubleLootboxRewardActivatedBeforeButtonText": VIEW + "/DoubleSwitch/On",
               "doubleLootboxRewardDeactivatedBeforeButtonText": VIEW + "/DoubleSwitch/Off",
               "doubleLootboxRewardActivatedColor": "#fde047", "doubleLootboxRewardDeactivatedColor": "#9ca3af",
               "doubleLootboxRewardButtonText": VIEW + "/DoubleSwitch/Caption",
               "doubleLootboxRewardAdText": VIEW + "/VideoHint",
               "noVideosForDoubleLootboxRewardAviablePanel": VIEW + "/NoVideoPanel"}
    return {"name": "LootboxContent", "active": False,
            "comment": "the lootbox view: page through the tiers, tap an owned box to open it",
            "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                            "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                           {"type": "Image", "color": "#1e1b4bee"}, manager],
            "children": [pages,
                         button("PrevButton", "<", -700, 150, 120, 180, PAGES, "PreviousScreen", "#6d28d9", 72),
                         button("NextButton", ">", 700, 150, 120, 180, PAGES, "NextScreen", "#6d28d9", 72),
                         switch, hint] + templates(text, framed) +
                        [button("BackButton", "Home", 560, -450, 300, 100, M, "CloseLootboxScene", "#4b5563"),
                         no_video]}
