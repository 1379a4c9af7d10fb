#!/usr/bin/env python3
"""Writes the menu side's scenes and their icons: content/scenes/Menu.json (the main menu: scenery, the header,
Play, the panel buttons, the panels), content/scenes/LevelSelection.json (the level map, from gen_level_map.py) and
sprites/ui/menu.png/.json (the buttons' 16x16 pixel icons).

Run after changing the layout or the texts: python3 tools/gen_menu.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pixel import Canvas, Sheet  # noqa: E402
import gen_upgrade_panels  # noqa: E402
import gen_news_panel  # noqa: E402
import gen_daily_reward  # noqa: E402
import gen_mission_panel  # noqa: E402
import gen_social_panel  # noqa: E402
import gen_settings_panel  # noqa: E402
from gen_lootbox_view import lootbox_view  # noqa: E402
import gen_level_map  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "content", "scenes")
FONT = "fonts/DotGothic16-Regular.ttf"
ICONS = "sprites/ui/menu.json#"

# ---------------------------------------------------------------------------------------------------------- UI parts


def framed(color, frame="button"):
    return {"type": "Image", "color": color, "sprite": "sprites/ui/frames.json#" + frame, "imageType": 1,
            "border": 5, "borderScale": 6}


def rect(x, y, w, h, anchor=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": [0.5, 0.5],
            "anchoredPosition": [x, y], "sizeDelta": [w, h]}


def fill():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}


def text(name, s, x, y, w, h, size, color="#ffffff", anchor=(0.5, 0.5), align=4):
    return {"name": name, "components": [rect(x, y, w, h, anchor),
                                         {"type": "Text", "text": s, "fontSize": size, "color": color,
                                          "alignment": align, "font": FONT}]}


def calls(target, method):
    return [{"target": target, "method": method}] if target else []


def button(name, label, x, y, w, h, target, method, color="#3b82c4", size=40, anchor=(0.5, 0.5)):
    return {"name": name, "components": [rect(x, y, w, h, anchor), framed(color),
                                         {"type": "Button", "onClick": calls(target, method)}],
            "children": [{"name": "Text", "components": [fill(), {"type": "Text", "text": label, "fontSize": size,
                                                                  "color": "#ffffff", "alignment": 4,
                                                                  "font": FONT}]}]}


def image(name, sprite, x, y, w, h, anchor=(0.5, 0.5)):
    return {"name": name, "components": [rect(x, y, w, h, anchor), {"type": "Image", "sprite": sprite,
                                                                    "color": "#ffffff"}]}


def icon_button(name, label, icon, x, y, target, method, color, active=True):
    """A square pixel-icon button with its name under it."""
    b = {"name": name, "components": [rect(x, y, 128, 128), framed(color),
                                      {"type": "Button", "onClick": calls(target, method)}],
         "children": [image("Icon", ICONS + icon, 0, 0, 96, 96),
                      text("LabelShadow", label, 3, -91, 260, 40, 32, "#1e1e2e"),
                      text("Label", label, 0, -88, 260, 40, 32, "#ffffff")]}
    if not active:
        b["active"] = False
    return b


def canvas(name, order, children, active=True):
    o = {"name": name, "components": [{"type": "Canvas", "sortingOrder": order},
                                      {"type": "CanvasScaler", "referenceResolution": [1920, 1080],
                                       "matchWidthOrHeight": 0.5}],
         "children": children}
    if not active:
        o["active"] = False
    return o


def panel(name, title, hide, body, w=1200, h=720, hide_label="Hide", comment=None):
    """A menu panel: a dimmed screen that catches the clicks beneath, a framed box, its title, its body under
    `Content` and its hide button. Later screens fill `Content`."""
    o = {"name": name, "active": False, "components": [fill(), {"type": "Image", "color": "#0f172acc"}],
         "children": [{"name": "Box", "components": [rect(0, -20, w, h), framed("#ffffff", "panel_dark")]},
                      text("Title", title, 0, h / 2 - 90, w - 80, 90, 64),
                      {"name": "Content", "components": [rect(0, -20, w - 80, h - 320)], "children": body},
                      button("HideButton", hide_label, 0, -h / 2 + 50, 300, 100, "MenuManager", hide,
                             "#4b5563")]}
    if comment:
        o["comment"] = comment
    return o


def coming_soon(name, title, hide):
    return panel(name, title, hide, [text("ComingSoon", "Coming soon", 0, 0, 1000, 100, 56, "#fde68a")],
                 comment="a frame until its screen is built: title, Content, HideButton")


# ------------------------------------------------------------------------------------------------ shared objects


def camera():
    return {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
            "components": [{"type": "Camera", "orthographicSize": 5.625, "backgroundColor": "#7ec4e8"}]}


def grid(name, sprite, x, y, cols, rows, layer, order):
    return {"name": name, "position": [x, y],
            "components": [{"type": "SpriteGrid", "sprite": sprite, "columns": cols, "rows": rows,
                            "sortingLayer": layer, "orderInLayer": order}]}


def scenery():
    return {"name": "Scenery", "comment": "the level's sky, hills and ground, still",
            "children": [grid("Far", "sprites/backgrounds/bg_far.json#bg_far", 0, 0, 1, 1, "Background", -10),
                         grid("Mid", "sprites/backgrounds/bg_mid.json#bg_mid", 0, 0, 1, 1, "Background", -9),
                         grid("Near", "sprites/backgrounds/bg_near.json#bg_near", 0, 0, 1, 1, "Background", -8),
                         grid("GroundTop", "sprites/terrain.json#tile_1", 0, -3.5, 21, 1, "Default", 0),
                         grid("GroundFill", "sprites/terrain.json#tile_5", 0, -5, 21, 2, "Default", 0)]}


HEROES = [("MaskDude", "mask_dude"), ("NinjaFrog", "ninja_frog"), ("PinkMan", "pink_man"),
          ("VirtualGuy", "virtual_guy")]


def heroes():
    return {"name": "Heroes", "comment": "the four heroes to play, idling on the ground",
            "children": [{"name": n, "position": [-4.5 + 3 * i, -2.3],
                          "components": [{"type": "SpriteRenderer", "sprite": "sprites/heroes/%s.json#idle_0" % f,
                                          "orderInLayer": 10},
                                         {"type": "Animator", "controller": n}]}
                         for i, (n, f) in enumerate(HEROES)]}


def services():
    """The long-lived services: the first scene carries them; later copies destroy themselves."""
    return [
        {"name": "MusicManager", "components": [
            {"type": "AudioSource", "outputAudioMixerGroup": "Music"},
            {"type": "MusicManager", "audioMixer": "Main", "songsForMenu": ["music/menu_1.wav", "music/menu_2.wav"],
             "songsForGame": ["music/game_1.wav", "music/game_2.wav"]},
            {"type": "MusicManagerWorkaround"}]},
        {"name": "SoundManager", "components": [
            {"type": "SoundManager", "audioMixer": "Main", "EffectsAudioMixerGroup": "Effect",
             "MusicAudioMixerGroup": "Music", "AmbientAudioMixerGroup": "Ambient", "buttonSound": "sounds/button.wav"},
            {"type": "SoundManagerWorkaround"}]},
        {"name": "ScenesManager", "components": [{"type": "ScenesManager"}]},
        {"name": "AdManager", "components": [{"type": "AdManager", "amountOfGameSessions": 5}]},
        {"name": "InAppPurchasesManager", "tag": "InAppPurchasesManager",
         "components": [{"type": "InAppPurchasesManager"}]},
        {"name": "AuthenticationHandler", "comment": "keeps the player signed in to the local account service",
         "components": [{"type": "AuthenticationHandler"}]},
        {"name": "CloudDatabaseHandler", "comment": "writes the cloud record to the player's account document",
         "components": [{"type": "CloudDatabaseHandler"}]},
        {"name": "FPSDisplay", "components": [{"type": "FPSDisplay"}]},
    ]


# -------------------------------------------------------------------------------------------------------- the menu

M = "MenuManager"

LEFT = [("HeroesButton", "Heroes", "heroes", "OpenHerosPanel", "#7c3aed"),
        ("WeaponsButton", "Weapons", "weapons", "OpenWeaponsPanel", "#b45309"),
        ("ItemsButton", "Items", "items", "OpenItemsPanel", "#0891b2"),
        ("ShopButton", "Shop", "shop", None, "#16a34a"),
        ("LootboxButton", "Lootbox", "lootbox", "GoToLootboxScene", "#ca8a04")]
RIGHT = [("MissionsButton", "Missions", "missions", "OpenMissionPanel", "#dc2626"),
         ("SettingsButton", "Settings", "settings", "OpenSettingsPanel", "#475569"),
         ("NewsButton", "News", "news", "OpenMessagesPanel", "#2563eb"),
         ("SocialButton", "Social", "social", "OpenSocialPanel", "#db2777"),
         ("DailyRewardButton", "Daily", "daily", None, "#ea580c")]

CREDITS = [
    ("Made by", "the Leapling team"),
    ("Art and sound", "our own, drawn and composed by the game's generators"),
    ("Fonts", "DotGothic16 (SIL Open Font License 1.1), DejaVu Sans (Bitstream Vera licence)"),
    ("", "GNU Unifont (GNU General Public License 2 or later)"),
    ("Libraries", "SDL2, SDL2_image, SDL2_ttf (zlib), Box2D (MIT), SQLite (public domain)"),
    ("", "libsodium (ISC), libvorbis (BSD), zlib (zlib), nlohmann/json (MIT), CLI11 (BSD)"),
]


def menu_content():
    rows = []
    for side, column in ((-800, LEFT), (800, RIGHT)):
        for i, (name, label, icon, method, color) in enumerate(column):
            target = M if method else None
            if name == "ShopButton":
                target, method = "Shop", "OpenShopItemsPanel"
            rows.append(icon_button(name, label, icon, side, 330 - i * 176, target, method, color,
                                    active=name != "DailyRewardButton"))
    small = [icon_button("CreditsButton", "Credits", "credits", -110, -430, M, "OpenCreditPanel", "#64748b"),
             icon_button("CouponButton", "Coupon", "coupon", 110, -430, M, "OpenCouponPanel", "#64748b")]
    # The title: a dark outline (four offset copies) and a drop shadow round a warm yellow, readable over the clouds.
    title = [text("TitleShadow", "Leapling", 9, 258, 1400, 220, 192, "#1e1e2e")]
    title += [text("TitleOutline%d" % i, "Leapling", dx, 270 + dy, 1400, 220, 192, "#2b2d42")
              for i, (dx, dy) in enumerate([(-6, 0), (6, 0), (0, -6), (0, 6)])]
    title.append(text("Title", "Leapling", 0, 270, 1400, 220, 192, "#ffd23f"))
    play = button("PlayButton", "Play", 0, 20, 460, 170, M, "StartGame", "#16a34a", size=96)
    return {"name": "MenuContent", "components": [fill()], "children": title + [play] + rows + small}


def panels():
    credit_rows = []
    for i, (head, line) in enumerate(CREDITS):
        y = 150 - i * 80
        credit_rows.append(text("Head%d" % i, head, -560, y, 320, 60, 34, "#fde68a", align=3))
        credit_rows.append(text("Line%d" % i, line, 190, y, 1180, 60, 30, "#ffffff", align=3))
    welcome = panel("panelFirstGameStart", "Welcome to Leapling!", "HideFirstGameStartPanel",
                    [image("Lootbox", "sprites/ui/end_panel.json#chest_bronze", 0, 40, 192, 192),
                     text("Message", "A Bronze lootbox for your first start!", 0, -110, 1000, 70, 40)],
                    hide_label="OK")
    exit_panel = panel("panelExit", "Leave Leapling?", "HideExitPanel", [], w=1000, h=460, hide_label="Stay")
    # Quit beside Stay on the exit panel
    exit_panel["children"][3]["components"][0]["anchoredPosition"] = [180, -180]
    exit_panel["children"].append(button("QuitButton", "Quit", -180, -180, 300, 100, M, "QuitGame", "#dc2626"))
    return [
        gen_upgrade_panels.heroes_panel(sys.modules[__name__]),
        gen_upgrade_panels.weapons_panel(sys.modules[__name__]),
        gen_upgrade_panels.items_panel(sys.modules[__name__]),
        gen_mission_panel.mission_panel(sys.modules[__name__]),
        gen_news_panel.news_panel(dict(panel=panel, text=text, button=button, rect=rect, framed=framed)),
        *gen_social_panel.social_panels(sys.modules[__name__]),
        coming_soon("panelSocialLeaderboard", "Leaderboard", "HideSocialLeaderboardPanel"),
        coming_soon("panelSocialScoreboard", "Scoreboard", "HideSocialScoreboardPanel"),
        gen_settings_panel.settings_panel(sys.modules[__name__]),
        gen_settings_panel.language_panel(sys.modules[__name__]),
        coming_soon("comingSoonPanel", "Coming soon", "HideComingSoonPanel"),
        panel("panelCoupon", "Coupon", "HideCouponPanel",
              [text("Message", "No coupons right now.", 0, 0, 1000, 100, 48)]),
        panel("panelCredit", "Credits", "HideCreditPanel", credit_rows, w=1600, h=760),
    ] + gen_upgrade_panels.upgrade_popups(sys.modules[__name__]), [welcome, exit_panel]


PANEL_FIELDS = ["panelMission", "panelHeros", "panelWeapons", "panelItems", "panelNews", "panelSettings",
                "panelLanguage", "panelExit", "panelCoupon", "panelCredit", "panelFirstGameStart", "panelSocial",
                "panelSocialFriends", "panelSocialLeaderboard", "panelSocialScoreboard", "panelChangeDisplayname",
                "comingSoonPanel"]


def menu_scene():
    manager = {"type": "MenuManager", "hearts": "Shop/Header/Hearts", "diamonds": "Shop/Header/Diamonds",
               "coins": "Shop/Header/Coins", "coinSound": "sounds/coin.wav", "levelLoader": "LevelLoader",
               "shopManager": "Shop", "lootboxContent": "MenuCanvas/LootboxContent",
               "menuContent": "MenuCanvas/MenuContent", "buttonForSocialPanel": "MenuCanvas/MenuContent/SocialButton",
               "imageSocialIcon": "MenuCanvas/MenuContent/SocialButton/Icon",
               "socialIconBackground": "MenuCanvas/MenuContent/SocialButton",
               "socialIcontext": "MenuCanvas/MenuContent/SocialButton/Label"}
    panel_objects, top_panels = panels()
    for f in PANEL_FIELDS:
        manager[f] = ("TopPanels/" if f in ("panelExit", "panelFirstGameStart") else "Panels/") + f
    objects = [camera(), scenery(), heroes()] + services() + [
        {"name": "LevelLoader", "prefab": "LevelLoader"},
        {"name": M, "components": [manager]},
        canvas("MenuCanvas", 10, [menu_content(), lootbox_view(M, rect, text, button, image, framed)]),
        canvas("Panels", 50, panel_objects),
        {"name": "Shop", "prefab": "Shop", "comment": "the currency header on top, and the shop"},
        {"name": "EMailLogin", "prefab": "EMailLogin",
         "comment": "the account-linking panel and its popup, opened from the settings panel's save status"},
        # Over the shop too: the back key offers to leave from a shop panel as well.
        canvas("TopPanels", 70, top_panels + [gen_daily_reward.daily_popup(sys.modules[__name__])]),
    ]
    gen_news_panel.wire_news_button(objects, dict(text=text, rect=rect, framed=framed))
    gen_daily_reward.wire_daily_button(objects, sys.modules[__name__])
    gen_social_panel.wire_social_button(objects)
    return {"comment": "generated by tools/gen_menu.py; edit the layout there", "objects": objects}


# ------------------------------------------------------------------------------------------------------- the icons

PALETTE = {".": None, "k": (30, 30, 46), "w": (255, 255, 255), "g": (150, 160, 175), "d": (90, 100, 115),
           "y": (250, 204, 21), "o": (234, 140, 30), "r": (220, 50, 50), "b": (70, 130, 230), "l": (140, 200, 255),
           "n": (130, 80, 40), "m": (180, 120, 60), "p": (240, 120, 180), "v": (150, 90, 230), "G": (60, 190, 90),
           "s": (255, 220, 180)}

ART = {
    "heroes": """
................
.....kkkkkk.....
....kvvvvvvk....
...kvvvvvvvvk...
...kvwwkvwwkv...
...kvwkkvwkkk...
...kvvvvvvvvk...
...kvvvkkvvvk...
....kvvvvvvk....
.....kkkkkk.....
....kvvvvvvk....
...kvvvvvvvvk...
...kvkvvvvkvk...
....kvvkkvvk....
....kkk..kkk....
................""",
    "weapons": """
................
..........kk....
.........kmk....
........kmk.....
...nn..kmk......
..nwwnkmk.......
..nw.kmk........
...nkmk.........
...kmkn.........
..kmk.wn........
.kmk..wn........
.kk...wn........
......wn........
.....nn.........
................
................""",
    "items": """
................
......kkkk......
......kggk......
.......kk.......
......kllk......
.....kllllk.....
....kllwlllk....
...kllwllllk....
...klllllllk....
...kGGGGGGGk....
...kGGGGGGGk....
...kGGGGGGGk....
....kGGGGGk.....
.....kkkkk......
................
................""",
    "shop": """
................
.kk.............
kwwk............
.kkkkkkkkkkkkk..
..kyyyyyyyyyyk..
..kyykyykyykyk..
..kyyyyyyyyyyk..
...kyykyykyyk...
...kyyyyyyyyk...
....kkkkkkkk....
....k.......k...
....kkkkkkkkk...
.....kk...kk....
....kwwk.kwwk...
.....kk...kk....
................""",
    "lootbox": """
................
................
...kkkkkkkkkk...
..kmmmmmmmmmmk..
..kmnnnnnnnnmk..
..kmmmmmmmmmmk..
..kkkkkyykkkkk..
..kmmmkyykmmmk..
..kmmmkkkkmmmk..
..kmnnnnnnnnmk..
..kmmmmmmmmmmk..
..kmnnnnnnnnmk..
..kmmmmmmmmmmk..
..kkkkkkkkkkkk..
................
................""",
    "missions": """
................
..kkkkkkkkkkk...
..kwwwwwwwwwk...
..kwGwkkkkkwk...
..kwGGwwwwwwk...
..kGwGwkkkkwk...
..kwwwwwwwwwk...
..kwGwkkkkkwk...
..kwGGwwwwwwk...
..kGwGwkkkwwk...
..kwwwwwwwwwk...
..kwrwkkkkkwk...
..kwwwwwwwwwk...
..kkkkkkkkkkk...
................
................""",
    "settings": """
................
......kkkk......
..kk..kggk..kk..
..kgkkggggkkgk..
...kggggggggk...
...kggkkkkggk...
.kkggk....kggkk.
.kggk......kggk.
.kggk......kggk.
.kkggk....kggkk.
...kggkkkkggk...
...kggggggggk...
..kgkkggggkkgk..
..kk..kggk..kk..
......kkkk......
................""",
    "news": """
................
................
.kkkkkkkkkkkkkk.
.kwwwwwwwwwwwwk.
.kwkwwwwwwwwkwk.
.kwwkwwwwwwkwwk.
.kwwwkwwwwkwwwk.
.kwwwwkwwkwwwwk.
.kwwwwwkkwwwwwk.
.kwwwwwwwwwwwwk.
.kwwwwwwwwwwwwk.
.kwwwwwwwwwwwwk.
.kkkkkkkkkkkkkk.
................
................
................""",
    "social": """
................
................
...kkk....kkk...
..kssk...ksssk..
..ksssk..ksssk..
..ksssk..ksssk..
...kkk....kkk...
..kbbbk..kppppk.
.kbbbbbkkppppppk
.kbbbbbkkppppppk
.kbbbbbkkppppppk
.kkkkkkkkkkkkkkk
................
................
................
................""",
    "credits": """
................
.......kk.......
......kyyk......
......kyyk......
..kkkkkyykkkkk..
..kyyyyyyyyyyk..
...kyyyyyyyyk...
....kyyyyyyk....
....kyyyyyyk....
...kyyykkyyyk...
...kyyk..kyyk...
..kyyk....kyyk..
..kkk......kkk..
................
................
................""",
    "coupon": """
................
................
................
.kkkkkkkkkkkkkk.
.kyyyyykyyyyyyk.
.kyyyyy.yyyyyyk.
..kyyyykyyrryyk.
..kyyyy.yyrryyk.
..kyyyykyyyyyyk.
.kyyyyy.yyyyyyk.
.kyyyyykyyyyyyk.
.kkkkkkkkkkkkkk.
................
................
................
................""",
    "daily": """
................
...kk......kk...
..kkkkkkkkkkkk..
..krrrrrrrrrrk..
..krrrrrrrrrrk..
..kkkkkkkkkkkk..
..kwwwwwwwwwwk..
..kwwwwkkwwwwk..
..kwwwkwwkwwwk..
..kwwwwwwkwwwk..
..kwwwwwkwwwwk..
..kwwwwkwwwwwk..
..kwwwkkkkwwwk..
..kwwwwwwwwwwk..
..kkkkkkkkkkkk..
................""",
}


def art():
    sheet = Sheet(16, 16, 8)
    for name, rows in ART.items():
        lines = rows.strip("\n").split("\n")
        assert len(lines) == 16 and all(len(l) == 16 for l in lines), name
        c = Canvas(16, 16)
        for y, line in enumerate(lines):
            for x, ch in enumerate(line):
                col = PALETTE[ch]
                if col:
                    c.set(x, y, col)
        sheet.add(name, c)
    sheet.save(os.path.join(ROOT, "content", "sprites", "ui", "menu.png"))


def write(name, doc):
    with open(os.path.join(SCENES, name), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    art()
    gen_social_panel.art()
    gen_settings_panel.art()
    write("Menu.json", menu_scene())
    gen_level_map.art()
    write("LevelSelection.json", gen_level_map.level_map_scene(sys.modules[__name__]))
