"""The menu's lootbox view, for tools/gen_menu.py: one box per tier with its owned count and the slots its
items are revealed in, the doubling switch with its no-video panel, and the tiers' item tables (an item listed
several times is that much more likely)."""

TIERS = ["Bronze", "Silver", "Gold", "Platinum", "Diamond"]
TIER_COLORS = ["#b45309", "#94a3b8", "#ca8a04", "#0e7490", "#7c3aed"]


def item(value, kind):
    return {"value": value, "lootboxType": kind}


def table(*rows):
    out = []
    for times, value, kind in rows:
        out += [item(value, kind)] * times
    return out


# Bronze mostly coins and arrows; the higher tiers add power-ups, Diamond diamonds and hearts.
ITEMS = {
    "Bronze": table((5, 25, "COINS"), (3, 5, "GREEN_ARROW"), (1, 1, "TIME"), (1, 1, "SHIELD")),
    "Silver": table((4, 50, "COINS"), (2, 10, "GREEN_ARROW"), (1, 1, "MAGNET"), (1, 1, "SPEED"), (1, 1, "FEATHER"),
                    (1, 2, "DIAMONDS")),
    "Gold": table((3, 100, "COINS"), (2, 15, "GREEN_ARROW"), (1, 1, "FREEZE"), (1, 1, "COIN_GRAVITY"),
                  (1, 1, "SUPER"), (1, 2, "SHIELD"), (1, 5, "DIAMONDS"), (1, 1, "HEARTS")),
    "Platinum": table((3, 200, "COINS"), (1, 20, "GREEN_ARROW"), (1, 2, "MAGNET"), (1, 2, "SUPER"), (1, 2, "TIME"),
                      (2, 10, "DIAMONDS"), (1, 2, "HEARTS")),
    "Diamond": table((2, 400, "COINS"), (3, 25, "DIAMONDS"), (2, 3, "HEARTS"), (1, 3, "SUPER"),
                     (1, 3, "COIN_GRAVITY"), (1, 3, "FREEZE")),
}

VIEW = "MenuCanvas/LootboxContent"
CONTENT = VIEW + "/Content"


def lootbox_view(M, rect, text, button, image, framed):
    """M is the menu manager's object name; the rest are gen_menu.py's UI parts."""
    boxes = []
    for tier, name in enumerate(TIERS):
        x = -560 + tier * 280
        box = {"name": name, "components": [rect(x, 0, 260, 700)], "children": [
            text("Name", name, 0, 325, 260, 60, 40, "#fde68a"),
            {"name": "Chest", "children": [image("Picture", "sprites/ui/end_panel.json#chest_%s" % name.lower(),
                                                 0, 0, 192, 192)],
             "components": [rect(0, 170, 224, 224), framed(TIER_COLORS[tier]),
                                           {"type": "Button",
                                            "onClick": [{"target": VIEW, "method": "OnLootboxButtonClicked",
                                                         "arg": tier}]},
                                           {"type": "LootboxHandler", "lootboxItemsParent": CONTENT + "/%s/Items"
                                            % name, "manager": VIEW,
                                            "audioClips": ["sounds/coin.wav", "sounds/star.wav",
                                                           "sounds/diamond.wav"]}]},
            text("OwnedLabel", "Owned:", -40, 45, 160, 50, 32),
            text("Amount", "0", 70, 45, 80, 50, 36, "#ffffff", align=3),
            {"name": "Items", "components": [rect(0, -160, 260, 320),
                                             {"type": "VerticalLayoutGroup", "spacing": 4}]}]}
        boxes.append(box)
    slot = {"name": "ItemSlot", "active": False, "components": [rect(0, 0, 260, 56)], "children": [
        {"name": "Reveal", "components": [rect(0, 0, 260, 56), framed("#312e81")],
         "children": [text("Amount", "", 0, 0, 250, 56, 28)]}]}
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
               "lootboxItemsParent": [CONTENT + "/%s/Items" % n for n in TIERS],
               "lootboxHandlers": [CONTENT + "/%s/Chest" % n for n in TIERS],
               "lootboxAmountTexts": [CONTENT + "/%s/Amount" % n for n in TIERS],
               "lootboxItemPrefab": VIEW + "/ItemSlot",
               "homeButton": VIEW + "/BackButton",
               "doubleLootboxRewardActivatedBeforeButtonText": VIEW + "/DoubleSwitch/On",
               "doubleLootboxRewardDeactivatedBeforeButtonText": VIEW + "/DoubleSwitch/Off",
               "doubleLootboxRewardActivatedColor": "#fde047", "doubleLootboxRewardDeactivatedColor": "#9ca3af",
               "doubleLootboxRewardButtonText": VIEW + "/DoubleSwitch/Caption",
               "doubleLootboxRewardAdText": VIEW + "/VideoHint",
               "noVideosForDoubleLootboxRewardAviablePanel": VIEW + "/NoVideoPanel"}
    for name in TIERS:
        manager["items" + name] = ITEMS[name]
    return {"name": "LootboxContent", "active": False, "comment": "the lootbox view: tap an owned box to open it",
            "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                            "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                           {"type": "Image", "color": "#1e1b4bee"}, manager],
            "children": [{"name": "Content", "components": [rect(0, 40, 1400, 760)], "children": boxes},
                         switch, hint, slot,
                         button("BackButton", "Home", 560, -450, 300, 100, M, "CloseLootboxScene", "#4b5563"),
                         no_video]}
