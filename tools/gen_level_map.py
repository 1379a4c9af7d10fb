#!/usr/bin/env python3
"""The level map: content/scenes/LevelSelection.json (the draggable map with its path, the level button template,
the ready panel with the item choice, the lock panel with its unlock popup, the not-enough-hearts panel) and
sprites/ui/level_map.png/.json (the button looks, the path, the check mark and the stock badge).

The buttons themselves are made when the map starts, one per level of the build list, in list order, into the
slots drawn here; a level gets its button by being listed. There are slots for 19 levels.

Imported by tools/gen_menu.py, which passes itself as `ui` for its helpers; or run on its own:
python3 tools/gen_level_map.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pixel import Canvas, Sheet  # noqa: E402
import gen_social_panel  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SHEET = "sprites/ui/level_map.json#"
COUNTERS = "sprites/ui/counters.json#"
CANVAS = "LevelMapCanvas"
CONTENT = CANVAS + "/Map/MapContent"
PANELS = "LevelMapPanels"
READY = PANELS + "/LevelReadyPanel"
LOCK = PANELS + "/LevelLockPanel"
UNLOCK = PANELS + "/LevelLockPanelUnlock"
M = "LevelSelectionManager"

SLOTS = 19           # the most levels world 0 holds
SPACING = 260        # canvas units between two buttons along the map
FIRST_X = -700       # the first button's x with the map at its left end
VIEW_HALF_WIDTH = 700
BUTTON = 144

# The unlock price of every level (CostForUnlockLevel).
UNLOCK_COINS = 300
UNLOCK_DIAMONDS = 15

# The ready panel's items, in the choosing order: field prefix, click handler, shop picture (goods number), name.
ITEMS = [("shield", "ShieldItemClicked", 4, "Shield"), ("super", "SuperItemClicked", 2, "Super"),
         ("feather", "FeatherItemClicked", 7, "Feather"), ("speed", "SpeedItemClicked", 3, "Speed"),
         ("ice", "IceItemClicked", 6, "Freeze"), ("magnet", "MagnetItemClicked", 5, "Magnet"),
         ("plusTime", "PlusTimeItemClicked", 0, "Plus Time"), ("gravityCoins", "GravityItemClicked", 1, "Gravity")]


def slot_position(i):
    """The i-th button's place on the map: left to right, winding up and down."""
    return FIRST_X + SPACING * i, round(150 * math.sin(i * 1.15)) - 30


# ------------------------------------------------------------------------------------------------------------- art

INK = (30, 30, 46)


def plate(fill, light, dark):
    c = Canvas(24, 24)
    c.rect(1, 1, 22, 22, INK)
    c.rect(2, 2, 20, 19, fill)
    c.rect(2, 19, 20, 3, dark)
    c.hline(3, 20, 2, light)
    c.vline(2, 3, 18, light)
    for x, y in ((1, 1), (22, 1), (1, 22), (22, 22)):
        c.set(x, y, (0, 0, 0, 0))
    return c


def locked():
    c = plate((118, 124, 140), (160, 166, 182), (84, 88, 102))
    c.rect(8, 6, 8, 2, INK)
    c.rect(8, 6, 2, 6, INK)
    c.rect(14, 6, 2, 6, INK)
    c.rect(7, 11, 10, 8, INK)
    c.rect(8, 12, 8, 6, (250, 204, 21))
    c.rect(11, 14, 2, 3, INK)
    return c


def path_dot():
    c = Canvas(24, 24)
    c.circle(12, 12, 7, INK)
    c.circle(12, 12, 5, (246, 226, 180))
    c.rect(10, 9, 3, 2, (255, 246, 220))
    return c


def check_mark():
    c = Canvas(24, 24)
    c.circle(12, 12, 11, INK)
    c.circle(12, 12, 9, (60, 190, 90))
    for i in range(4):
        c.rect(6 + i, 11 + i, 2, 2, (255, 255, 255))
    for i in range(7):
        c.rect(9 + i, 14 - i, 2, 2, (255, 255, 255))
    return c


def badge():
    c = Canvas(24, 24)
    c.circle(12, 12, 11, INK)
    c.circle(12, 12, 9, (220, 50, 50))
    return c


def art():
    sheet = Sheet(24, 24, 4)
    sheet.add("button_locked", locked())
    sheet.add("button_no_stars", plate((70, 130, 230), (140, 200, 255), (40, 80, 160)))
    sheet.add("button_stars", plate((240, 170, 40), (255, 226, 120), (180, 110, 30)))
    sheet.add("path_dot", path_dot())
    sheet.add("check", check_mark())
    sheet.add("badge", badge())
    sheet.save(os.path.join(ROOT, "content", "sprites", "ui", "level_map.png"))


# ------------------------------------------------------------------------------------------------------------ parts


def label(ui, name, s, x, y, w, h, size, color="#ffffff", shadow="#1e1e2e"):
    """A text with a drop shadow, readable over the sky."""
    return {"name": name, "components": [ui.rect(x, y, w, h)],
            "children": [ui.text("Shadow", s, 4, -4, w, h, size, shadow), ui.text("Text", s, 0, 0, w, h, size, color)]}


def stars_badge(ui, name, earned):
    """One to three earned stars under a button (the others drawn empty)."""
    return {"name": name, "active": False, "components": [ui.rect(0, -100, 160, 56)],
            "children": [ui.image("Star%d" % s, COUNTERS + ("star" if s < earned else "star_empty"), (s - 1) * 52,
                                  0, 48, 48) for s in range(3)]}


def level_button_template(ui):
    """An inactive Level button in the locked look; the map copies it into each used slot."""
    t = CONTENT + "/LevelButtonTemplate"

    def number(name, color, shadow):
        return {"name": name, "active": False, "components": [ui.fill()],
                "children": [ui.text("Shadow", "1", 4, -4, BUTTON, BUTTON, 64, shadow),
                             ui.text("Text", "1", 0, 0, BUTTON, BUTTON, 64, color)]}

    return {"name": "LevelButtonTemplate", "active": False,
            "components": [ui.rect(0, 0, BUTTON, BUTTON),
                           {"type": "Image", "sprite": SHEET + "button_locked", "color": "#ffffff"},
                           {"type": "Button"},
                           {"type": "Level", "sceneName": "", "levelNr": 0, "worldNr": 0, "levelSelectionManager": M,
                            "oneStar": t + "/OneStar", "twoStars": t + "/TwoStars", "threeStars": t + "/ThreeStars",
                            "numberDefault": t + "/NumberDefault", "numberUnlocked": t + "/NumberUnlocked",
                            "numberDefaultText": t + "/NumberDefault/Text",
                            "numberUnlockedText": t + "/NumberUnlocked/Text"}],
            "children": [number("NumberDefault", "#ffffff", "#1e3a8a"), number("NumberUnlocked", "#7c2d12", "#fde68a"),
                         stars_badge(ui, "OneStar", 1), stars_badge(ui, "TwoStars", 2),
                         stars_badge(ui, "ThreeStars", 3)]}


def slots(ui):
    """One slot per possible level; each carries the path from the slot before it, so an unused slot hides its
    stretch of path with it."""
    out = []
    for i in range(SLOTS):
        x, y = slot_position(i)
        dots = []
        if i > 0:
            px, py = slot_position(i - 1)
            for k, f in enumerate((0.34, 0.45, 0.56, 0.67)):  # clear of both buttons
                dots.append(ui.image("Path%d" % (k + 1), SHEET + "path_dot", round((px - x) * (1 - f)),
                                     round((py - y) * (1 - f)), 36, 36))
        out.append({"name": "Slot%d" % i, "components": [ui.rect(x, y, BUTTON, BUTTON)], "children": dots})
    return out


def map_canvas(ui):
    last_x = slot_position(SLOTS - 1)[0]
    content = {"name": "MapContent", "comment": "dragged sideways by LevelSelectionMovement",
               "components": [ui.rect(0, 0, 9000, 820), {"type": "Image", "color": "#ffffff00"},
                              {"type": "LevelSelectionMovement", "FirstXPos": 0,
                               "LastXPos": -(last_x - VIEW_HALF_WIDTH)}],
               "children": [{"name": "Slots", "components": [ui.rect(0, 0, 9000, 820)], "children": slots(ui)},
                            level_button_template(ui)]}
    stars = {"name": "CollectedStars", "components": [ui.rect(780, 470, 260, 80)],
             "children": [ui.image("Icon", COUNTERS + "star", -70, 0, 64, 64),
                          ui.text("Shadow", "0", 33, -3, 140, 70, 52, "#1e1e2e"),
                          ui.text("Text", "0", 30, 0, 140, 70, 52, "#ffd23f")]}
    return ui.canvas(CANVAS, 10, [
        {"name": "Map", "components": [ui.fill()], "children": [content]},
        label(ui, "Title", "Choose a level", 0, 360, 1200, 120, 88),
        stars,
        ui.button("BackButton", "Back", -760, -440, 300, 100, M, "GoBackToMenu", "#4b5563"),
    ])


def dim(name, active, children, comment=None):
    o = {"name": name, "active": active, "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
         "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}, {"type": "Image", "color": "#0f172acc"}],
        "children": children}
    if comment:
        o["comment"] = comment
    return o


def box(ui, w, h, y=0):
    return {"name": "Box", "components": [ui.rect(0, y, w, h), ui.framed("#ffffff", "panel_dark")]}


def item_cell(ui, i, prefix, handler, goods, shown):
    r, c = divmod(i, 4)
    x, y = 260 + (c - 1.5) * 180, 110 - r * 200
    return {"name": prefix + "Item", "components": [
        ui.rect(x, y, 160, 180), ui.framed("#ffffff", "button"),
        {"type": "Button", "onClick": ui.calls(READY, handler)}],
        "children": [ui.image("Icon", "sprites/ui/shop.json#item_%d" % goods, 0, 20, 96, 96),
                     ui.text("Name", shown, 0, -60, 160, 40, 24, "#1e1e2e"),
                     dict(ui.image("Check", SHEET + "check", 55, 65, 60, 60), active=False),
                     {"name": "Number", "components": [ui.rect(-55, 65, 56, 56),
                                                       {"type": "Image", "sprite": SHEET + "badge",
                                                        "color": "#ffffff"}],
                      "children": [ui.text("Count", "0", 0, 2, 56, 56, 26)]}]}


def ready_panel(ui):
    selection = {"type": "ItemSelectionManager"}
    cells = []
    for i, (prefix, handler, goods, shown) in enumerate(ITEMS):
        cells.append(item_cell(ui, i, prefix, handler, goods, shown))
        base = READY + "/" + prefix + "Item"
        selection.update({prefix + "ItemCount": base + "/Number/Count", prefix + "ItemButton": base,
                          prefix + "ItemCheck": base + "/Check", prefix + "ItemNumber": base + "/Number"})
    p = dim("LevelReadyPanel", False, [
        box(ui, 1500, 880),
        ui.text("LevelNumber", "Level 1", 0, 360, 1200, 100, 72),
        gen_social_panel.leaderboard_box(ui, READY + "/Leaderboard", -470, 110, 460, 300),
        gen_social_panel.friends_box(ui, READY + "/FriendsAtThisLevel", -470, -210, 460, 260),
        ui.text("ItemsCaption", "Take up to four items", 260, 260, 760, 60, 38, "#e2e8f0"),
    ] + cells + [
        ui.button("PlayButton", "Play", 260, -300, 360, 120, None, None, "#16a34a", size=64),
        ui.button("CloseButton", "Close", 600, 360, 200, 90, M, "HideLevelPanel", "#4b5563"),
    ], comment="an open level: its leaderboard and friends, the items to take, Play for a heart")
    p["components"].append(selection)
    return p


def lock_panel(ui):
    holder = {"name": "UnlockHolder", "active": False, "components": [ui.rect(0, -300, 500, 130)],
              "children": [ui.button("UnlockButton", "Unlock", 0, 0, 400, 110, None, None, "#ca8a04", size=52)]}
    return dim("LevelLockPanel", False, [
        box(ui, 1300, 800),
        ui.text("LevelNumber", "Level 2", 0, 320, 1000, 100, 72),
        ui.image("Lock", SHEET + "button_locked", 0, 160, 144, 144),
        ui.text("RequiredLevel", "Required Level 1", 0, 40, 1000, 70, 44, "#fca5a5"),
        gen_social_panel.leaderboard_box(ui, LOCK + "/Leaderboard", -330, -110, 560, 190),
        gen_social_panel.friends_box(ui, LOCK + "/FriendsAtThisLevel", 330, -110, 560, 190),
        holder,
        ui.button("CloseButton", "Close", 510, 320, 200, 90, M, "HideLevelPanel", "#4b5563"),
    ], comment="a locked level: what opens it, and the offer to buy it when it lies just beyond the next level")


def unlock_popup(ui):
    u = UNLOCK

    def offer(name, method, icon, cost, x, color):
        return {"name": name, "components": [ui.rect(x, -40, 360, 200), ui.framed(color),
                                             {"type": "Button", "onClick": ui.calls(u, method)}],
                "children": [ui.image("Icon", COUNTERS + icon, 0, 35, 80, 80),
                             ui.text("Cost", str(cost), 0, -55, 340, 60, 48)]}

    sure = dim("AreYouSurePanel", False, [
        box(ui, 1100, 440),
        ui.text("Question", "Do you want to unlock Level 2 for %d Coins?" % UNLOCK_COINS, 0, 80, 1000, 140, 44),
        ui.button("YesButton", "Yes", -200, -120, 300, 100, None, None, "#16a34a"),
        ui.button("NoButton", "No", 200, -120, 300, 100, u, "HideAreYouSurePanel", "#4b5563")])
    not_enough = dim("NotEnoughPanel", False, [
        box(ui, 1000, 400),
        ui.text("Message", "Not enough to unlock this level.", 0, 70, 900, 80, 46),
        ui.text("Reason", "Collect more in the levels, or visit the shop.", 0, -5, 900, 60, 32, "#e2e8f0"),
        ui.button("OkButton", "OK", 0, -110, 260, 100, u, "HideNotEnoughPanel", "#4b5563")])
    return {"name": "LevelLockPanelUnlock", "active": False, "comment": "buy the level open; UnlockLevelManager",
            "components": [ui.fill(), {"type": "Image", "color": "#0f172acc"},
                           {"type": "UnlockLevelManager", "areYouSurePanel": u + "/AreYouSurePanel",
                            "unlockQuestionTitleText": u + "/Title",
                            "unlockQuestionText": u + "/AreYouSurePanel/Question",
                            "costForUnlockLevel": "CostForUnlockLevel",
                            "acceptUnlockingCostButton": u + "/AreYouSurePanel/YesButton",
                            "shopManager": "Shop", "notEnoughPanel": u + "/NotEnoughPanel",
                            "unlockCoinsCostText": u + "/CoinsOffer/Cost",
                            "unlockDiamondsCostText": u + "/DiamondsOffer/Cost", "levelLoader": "LevelLoader"}],
            "children": [box(ui, 1100, 640),
                         ui.text("Title", "Do you want to unlock Level 2?", 0, 210, 1000, 90, 52),
                         offer("CoinsOffer", "UnlockForCoinsClicked", "coin", UNLOCK_COINS, -220, "#b45309"),
                         offer("DiamondsOffer", "UnlockForGemsClicked", "diamond", UNLOCK_DIAMONDS, 220, "#2563eb"),
                         ui.button("CloseButton", "Close", 0, -230, 260, 100, M, "HideLevelLockPanelUnlock",
                                   "#4b5563"),
                         sure, not_enough]}


def not_enough_hearts(ui):
    return dim("NotEnoughHeartsPanel", False, [
        box(ui, 1200, 400, -20),
        ui.text("Message", "No hearts left", 0, 95, 1140, 80, 56),
        ui.text("Reason", "Every level costs one heart. Watch a video for another one.", 0, 20, 1140, 60, 34),
        ui.button("VideoButton", "Video: +1 heart", -170, -95, 440, 100, M, "OnVideoAd", "#ffb02e"),
        ui.button("CloseButton", "Close", 230, -95, 260, 100, M, "HideNotEnoughHeartsPanel", "#4b5563")],
        comment="shown instead of starting the level when no heart is left")


def level_map_scene(ui):
    manager = {"type": "LevelSelectionManager", "levelReadyPanel": READY, "playButton": READY + "/PlayButton",
               "levelReadyPanelLevelNumberText": READY + "/LevelNumber", "leaderboardHandler": READY + "/Leaderboard",
               "friendAtThisLevelHandler": READY + "/FriendsAtThisLevel", "levelLockPanel": LOCK,
               "levelLockPanelUnlockLevelManager": UNLOCK, "levelLockPanelRequiredLevelText": LOCK + "/RequiredLevel",
               "levelLockPanelLevelNumberText": LOCK + "/LevelNumber", "leaderboardHandlerLocked": LOCK + "/Leaderboard",
               "friendAtThisLevelHandlerLocked": LOCK + "/FriendsAtThisLevel", "shopManager": "Shop",
               "collectedStars": CANVAS + "/CollectedStars/Text", "levelLoader": "LevelLoader",
               "levelCompleteWithoutStarsSprite": SHEET + "button_no_stars",
               "levelCompleteSpriteWithMinOneStarSprite": SHEET + "button_stars",
               "notEnoughHeartsPanel": PANELS + "/NotEnoughHeartsPanel",
               "adButton": PANELS + "/NotEnoughHeartsPanel/VideoButton", "itemSelectionManager": READY,
               "leaderboards": [], "levelUnlockButton": LOCK + "/UnlockHolder/UnlockButton",
               "levelLockPanelUnlock": UNLOCK, "levelUnlockButtonHolder": LOCK + "/UnlockHolder",
               "levelButtonTemplate": CONTENT + "/LevelButtonTemplate", "levelButtonSlots": CONTENT + "/Slots",
               "movement": CONTENT, "viewHalfWidth": VIEW_HALF_WIDTH}
    objects = [ui.camera(), ui.scenery(),
               {"name": "LevelLoader", "prefab": "LevelLoader"},
               {"name": "CostForUnlockLevel", "comment": "the price of buying any level open",
                "components": [{"type": "CostForUnlockLevel", "Coins": UNLOCK_COINS, "Diamonds": UNLOCK_DIAMONDS}]},
               {"name": M, "components": [manager]},
               {"name": "BackShortcut", "comment": "the back key leads to the menu",
                "components": [{"type": "SceneShortcut", "levelLoader": "LevelLoader", "action": "back",
                                "sceneName": "Menu", "declareState": False}]},
               map_canvas(ui),
               ui.canvas(PANELS, 50, [ready_panel(ui), lock_panel(ui), unlock_popup(ui), not_enough_hearts(ui)]),
               {"name": "Shop", "prefab": "Shop", "comment": "the currency header"}]
    return {"comment": "generated by tools/gen_level_map.py; edit the layout there", "objects": objects}


if __name__ == "__main__":
    import gen_menu
    art()
    gen_menu.write("LevelSelection.json", level_map_scene(gen_menu))
