"""The menu's settings and language panels, and their pictograms (sprites/ui/settings.png/.json: nine flags and a
check mark, our own pixel art). Imported by tools/gen_menu.py, which passes itself as `ui` for the widget helpers.

Labels are English; the scene loader gives each a LocalizedText that follows the language. Texts that must not
be translated (the languages' own names, the link names) carry a disabled LocalizedText; texts the code writes
(the save status, the chosen language) start empty.
"""
import os

from pixel import Canvas, Sheet

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SETTINGS = "Panels/panelSettings"
LANGUAGE = "Panels/panelLanguage"
ICONS = "sprites/ui/settings.json#"

# (handler suffix, saved number, code, own name, Language value)
LANGUAGES = [("English", 10, "en", "English", 0), ("French", 14, "fr", "Français", 5),
             ("German", 15, "de", "Deutsch", 1), ("Japanese", 22, "ja", "日本語", 7),
             ("Korean", 23, "ko", "한국어", 6), ("Portuguese", 28, "pt", "Português", 3),
             ("Russian", 30, "ru", "Русский", 2), ("Spanish", 34, "es", "Español", 4),
             ("Turkish", 37, "tr", "Türkçe", 8)]

# (handler, label, reward flag field or None)
PAGES = [("FrequentlyAskedQuestionsButtonClicked", "FAQ"), ("PrivacyPolicyButtonClicked", "Privacy"),
         ("ImprintButtonClicked", "Imprint"), ("StandardFormContractButtonClicked", "Terms")]
SOCIAL = [("DiscordButtonClicked", "Discord", "discordRewardText"),
          ("InstagramButtonClicked", "Instagram", "instagramRewardText"),
          ("YouTubeButtonClicked", "YouTube", "youtubeRewardText"),
          ("TwitterButtonClicked", "Twitter", "twitterRewardText"),
          ("PinterestButtonClicked", "Pinterest", "pinterestRewardText"),
          ("TumblrButtonClicked", "Tumblr", "tumblrRewardText"),
          ("TiktokButtonClicked", "TikTok", "tiktokRewardText"),
          ("FacebookButtonClicked", "Facebook", "facebookRewardText")]

KEEP = {"type": "LocalizedText", "enabled": False}


def _fixed(obj):
    """A label that stays as written, whatever the language."""
    obj["components"].append(dict(KEEP))
    return obj


def _slider(ui, name, x, y, value_handler):
    path = SETTINGS + "/Content/" + name
    fill_rect, rect = ui.fill, ui.rect
    return {"name": name, "components": [rect(x, y, 560, 44),
                                         {"type": "Slider", "minValue": 0.01, "maxValue": 1, "value": 1,
                                          "fillRect": path + "/Fill Area/Fill", "handleRect": path + "/Handle Area/Handle",
                                          "onValueChanged": [{"target": SETTINGS, "method": value_handler}]}],
            "children": [{"name": "Background", "components": [fill_rect(), ui.framed("#1e293b", "panel")]},
                         {"name": "Fill Area", "components": [dict(fill_rect(), sizeDelta=[-20, -14])],
                          "children": [{"name": "Fill", "components": [
                              dict(fill_rect(), anchorMax=[1, 1]), {"type": "Image", "color": "#22c55e"}]}]},
                         {"name": "Handle Area", "components": [dict(fill_rect(), sizeDelta=[-40, 0])],
                          "children": [{"name": "Handle", "components": [
                              dict(rect(0, 0, 40, 64), anchorMin=[1, 0.5], anchorMax=[1, 0.5]),
                              ui.framed("#f8fafc")]}]}]}


def _switch(ui, name, x, y, setting):
    path = SETTINGS + "/Content/" + name
    knob = {"name": "Knob", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5],
                                            "pivot": [0, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [80, 64]},
                                           ui.framed("#ffffff")]}
    return {"name": name, "components": [ui.rect(x, y, 200, 72), ui.framed("#334155", "panel"),
                                         {"type": "ToggleSwitch", "backgroundImage": path, "toggleIndicator": path + "/Knob",
                                          "onText": path + "/OnText", "offText": path + "/OffText", "tweenTime": 0.25,
                                          "textOnColor": "#ffffff", "toggleOnColor": "#22c55e", "toggleSetting": setting}],
            "children": [ui.text("OnText", "On", -46, 0, 100, 60, 32, "#ffffff00"),
                         ui.text("OffText", "Off", 46, 0, 100, 60, 32, "#ffffff"), knob]}


def _row_label(ui, name, s, y):
    return ui.text(name, s, -630, y, 340, 60, 36, "#e2e8f0", align=3)


def settings_panel(ui):
    """panelSettings: the sliders, two switches, the language, the save status on the left; help, suggestions,
    the four pages and the eight social links (each with its 20-coin hint) on the right."""
    text, button, image = ui.text, ui.button, ui.image
    c = SETTINGS + "/Content"
    body = [_row_label(ui, "MusicLabel", "Music", 240), _slider(ui, "MusicSlider", -210, 240, "MusicVolumeChanged"),
            _row_label(ui, "SoundLabel", "Sound", 150), _slider(ui, "SoundSlider", -210, 150, "SoundVolumeChanged"),
            _row_label(ui, "NotificationsLabel", "Notifications", 60),
            _switch(ui, "NotificationsSwitch", -340, 60, 0),
            _row_label(ui, "EffectsLabel", "Effects", -30), _switch(ui, "EffectsSwitch", -340, -30, 1)]
    lang = button("LanguageButton", "", -250, -130, 380, 90, "MenuManager", "OpenLanguagePanel", "#2563eb")
    lang["children"] = [image("Flag", ICONS + "flag_en", -120, 0, 96, 72),
                        text("Name", "", 70, 0, 220, 80, 36, align=3)]
    body += [_row_label(ui, "LanguageLabel", "Language", -130), lang,
             text("StatusText", "", -590, -240, 420, 100, 32, "#ff0000", align=3),
             button("StatusButton", "", -200, -240, 260, 90, None, None, "#3b82c4", size=34)]
    # The right column: help and suggestions, the pages, then the social links two by two.
    body += [button("HelpButton", "Help", 340, 240, 300, 80, SETTINGS, "HelpButtonClicked", "#0891b2", size=32),
             button("SuggestionsButton", "Suggestions", 660, 240, 320, 80, SETTINGS,
                    "ImprovementSuggestionsButtonClicked", "#0891b2", size=34)]
    for i, (handler, label) in enumerate(PAGES):
        body.append(button(label + "Button", label, 260 + i * 160, 150, 150, 72, SETTINGS, handler, "#475569",
                           size=24))
    manager = {"type": "SettingsManager", "musicSlider": c + "/MusicSlider", "soundSlider": c + "/SoundSlider",
               "shopManager": "Shop"}
    for i, (handler, label, hint_field) in enumerate(SOCIAL):
        x, y = 340 + (i % 2) * 320, 60 - (i // 2) * 95
        b = button(label + "Button", label, x, y, 300, 80, SETTINGS, handler, "#db2777", size=30)
        _fixed(b["children"][0])
        hint = {"name": "Reward", "components": [ui.rect(130, 34, 110, 48), ui.framed("#1e1e2e", "panel_dark")],
                "children": [text("Text", "+20", 0, 0, 110, 48, 28, "#fde047")]}
        b["children"].append(hint)
        body.append(b)
        manager[hint_field] = c + "/" + label + "Button/Reward"
    infos = {"name": "LanguageInfos", "comment": "one LanguageInfo per language, English first",
             "children": [{"name": suffix, "components": [{"type": "LanguageInfo", "Language": value,
                                                           "SmallIcon": ICONS + "flag_" + code,
                                                           "LanguageText": own, "LanguageId": number}]}
                          for suffix, number, code, own, value in LANGUAGES]}
    body.append(infos)
    p = ui.panel("panelSettings", "Settings", "HideSettingsPanel", body, w=1720, h=880)
    loader = {"type": "SettingsLoader", "musicSlider": c + "/MusicSlider", "soundSlider": c + "/SoundSlider",
              "languageInfos": [c + "/LanguageInfos/" + s for s, *_ in LANGUAGES],
              "languageIconSmall": c + "/LanguageButton/Flag", "languageText": c + "/LanguageButton/Name",
              "gameSavedStatusText": c + "/StatusText", "gameSavedButtonText": c + "/StatusButton/Text",
              "gameSavedButton": c + "/StatusButton", "eMailLoginHandler": "EMailLogin",
              "panelLinkAccount": "EMailLogin/LinkingPanel"}
    p["components"] += [loader, manager]
    return p


def language_panel(ui):
    """panelLanguage: nine flag buttons in a 3x3 grid, each with its language's own name and a check mark."""
    text, image = ui.text, ui.image
    c = LANGUAGE + "/Content"
    body = []
    manager = {"type": "PanelLanguageManager", "settingsLoader": SETTINGS}
    for i, (suffix, number, code, own, value) in enumerate(LANGUAGES):
        x, y = -420 + (i % 3) * 420, 200 - (i // 3) * 160
        b = {"name": suffix, "components": [ui.rect(x, y, 400, 140), ui.framed("#334155"),
                                            {"type": "Button", "onClick": [{"target": LANGUAGE,
                                                                            "method": "UpdateLanguageTo" + suffix}]}],
             "children": [image("Flag", ICONS + "flag_" + code, -120, 0, 128, 96),
                          _fixed(text("Name", own, 60, 0, 240, 80, 40, align=3)),
                          dict(image("Check", ICONS + "check", 160, 40, 64, 64), active=False)]}
        body.append(b)
        manager[suffix.lower() + "Check"] = c + "/" + suffix + "/Check"
    p = ui.panel("panelLanguage", "Language", "HideLanguagePanel", body, w=1400, h=840)
    p["components"].append(manager)
    return p


# ------------------------------------------------------------------------------------------------- pictograms

def _flag(draw):
    c = Canvas(16, 12)
    for y in range(12):
        for x in range(16):
            col = draw(x, y)
            if col:
                c.set(x, y, col)
    # a dark edge, so light flags stand out on light frames
    for x in range(16):
        c.set(x, 0, (30, 30, 46))
        c.set(x, 11, (30, 30, 46))
    for y in range(12):
        c.set(0, y, (30, 30, 46))
        c.set(15, y, (30, 30, 46))
    return c


RED, WHITE, BLUE, GOLD, BLACK, GREEN = (210, 40, 45), (245, 245, 245), (30, 70, 160), (250, 200, 30), (20, 20, 20), \
    (20, 120, 60)


def _disc(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


FLAGS = {
    "en": lambda x, y: RED if (x in (7, 8) or y in (5, 6)) else WHITE if (x in (6, 9) or y in (4, 7)) else BLUE,
    "fr": lambda x, y: BLUE if x < 6 else WHITE if x < 11 else RED,
    "de": lambda x, y: BLACK if y < 4 else RED if y < 8 else GOLD,
    "ja": lambda x, y: RED if _disc(x, y, 7.5, 5.5, 3) else WHITE,
    "ko": lambda x, y: (RED if y < 5.5 else BLUE) if _disc(x, y, 7.5, 5.5, 2.6) else
    BLACK if (x in (2, 3, 12, 13) and y in (2, 3, 8, 9)) else WHITE,
    "pt": lambda x, y: GOLD if _disc(x, y, 6, 5.5, 1.6) else GREEN if x < 6 else RED,
    "ru": lambda x, y: WHITE if y < 4 else BLUE if y < 8 else RED,
    "es": lambda x, y: RED if y < 3 or y >= 9 else GOLD,
    "tr": lambda x, y: (RED if _disc(x, y, 6.6, 5.5, 2.2) else WHITE) if _disc(x, y, 5.6, 5.5, 3) else
    WHITE if _disc(x, y, 10.5, 5.5, 1) else RED,
}

CHECK = ["................",
         "..............kk",
         ".............kGk",
         "............kGGk",
         "...........kGGk.",
         "..kk......kGGk..",
         ".kGGk....kGGk...",
         ".kGGGk..kGGk....",
         "..kGGGkkGGk.....",
         "...kGGGGGk......",
         "....kGGGk.......",
         ".....kGk........"]


def art():
    sheet = Sheet(16, 12, 5)
    for code, draw in FLAGS.items():
        sheet.add("flag_" + code, _flag(draw))
    check = Canvas(16, 12)
    for y, row in enumerate(CHECK):
        for x, ch in enumerate(row):
            if ch == "k":
                check.set(x, y, (20, 60, 30))
            elif ch == "G":
                check.set(x, y, (60, 210, 90))
    sheet.add("check", check)
    sheet.save(os.path.join(ROOT, "content", "sprites", "ui", "settings.png"))
