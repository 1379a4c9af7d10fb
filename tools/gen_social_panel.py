"""The menu's social panels: the profile panel (panelSocial: name, player id with Copy, coins, diamonds, kills, and
the ways to the name and friends panels), the display-name panel (panelChangeDisplayname) and the friends panel
(panelSocialFriends: add by name or id, then incoming requests, friends and sent requests), with the social
button's binding and the medal and field art (sprites/ui/social.png). Also the level panel's leaderboard and
friends boxes, for the level map's generator. Imported by tools/gen_menu.py, which passes itself as `ui`."""
import os

from pixel import Canvas, Sheet

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ART = "sprites/ui/social.json#"
PROFILE = "Panels/panelSocial"
NAME = "Panels/panelChangeDisplayname"
FRIENDS = "Panels/panelSocialFriends"
BUTTON = "MenuCanvas/MenuContent/SocialButton"


def labelled(ui, name, label, value, x, y, color):
    """A framed counter: its label over its value (the value label is `name`/Value)."""
    return {"name": name, "components": [ui.rect(x, y, 360, 170), ui.framed(color)],
            "children": [ui.text("Label", label, 0, 40, 340, 60, 36, "#e2e8f0"),
                         ui.text("Value", "0", 0, -30, 340, 70, 52, "#fde68a")]}


def profile_panel(ui):
    c = PROFILE + "/Content"
    body = [ui.text("Name", "", 0, 250, 1200, 90, 64, "#fde68a"),
            ui.text("IdLabel", "Player id:", -560, 170, 240, 50, 30, "#94a3b8", align=5),
            ui.text("Id", "", -60, 170, 760, 50, 30, "#e2e8f0", align=3),
            ui.button("CopyButton", "Copy", 470, 170, 200, 80, PROFILE, "OnButtonCopyClick", "#0891b2", size=34),
            {"name": "Copied", "components": [ui.rect(470, 105, 260, 50), {"type": "CanvasGroup", "alpha": 0}],
             "children": [ui.text("Text", "Copied!", 0, 0, 260, 50, 30, "#86efac")]},
            labelled(ui, "Coins", "Coins", "0", -400, -10, "#92400e"),
            labelled(ui, "Diamonds", "Diamonds", "0", 0, -10, "#1d4ed8"),
            labelled(ui, "Kills", "Kills", "0", 400, -10, "#7f1d1d"),
            ui.text("Joined", "", 0, -125, 1000, 40, 26, "#94a3b8"),
            dict(ui.text("Advice", "Link an e-mail in the settings to keep your progress.", 0, -125, 1200, 40,
                         26, "#94a3b8"), active=False),
            dict(ui.text("GoogleLinked", "Linked.", 0, -125, 1200, 40, 26, "#94a3b8"), active=False),
            ui.button("ChangeNameButton", "Change name", -300, -220, 460, 100, PROFILE, "OnButtonChangeClick",
                      "#7c3aed", size=40),
            ui.button("FriendsButton", "Friends", 300, -220, 460, 100, "MenuManager", "OpenSocialFriendPanel",
                      "#db2777", size=40)]
    p = ui.panel("panelSocial", "Profile", "HideSocialPanel", body, w=1400, h=860)
    p["components"].append({"type": "PanelSocialHandler", "advice": c + "/Advice",
                            "googleLinkedInfo": c + "/GoogleLinked", "diamondsText": c + "/Diamonds/Value",
                            "coinsText": c + "/Coins/Value", "changeDisplaynamePanel": NAME,
                            "killsText": c + "/Kills/Value", "joinedDate": c + "/Joined", "copiedCanvas": c + "/Copied",
                            "displaynameText": c + "/Name", "playerIdText": c + "/Id"})
    return p


def name_field(ui, path, placeholder, x, y, w):
    return {"name": path.rsplit("/", 1)[1],
            "components": [ui.rect(x, y, w, 100), ui.framed("#ffffff", "panel"),
                           {"type": "InputField", "contentType": 0, "characterLimit": 32,
                            "textComponent": path + "/Text", "placeholder": path + "/Placeholder"}],
            "children": [ui.text("Text", "", 0, 0, w - 60, 90, 40, align=3),
                         ui.text("Placeholder", placeholder, 0, 0, w - 60, 90, 40, "#94a3b8", align=3)]}


def name_panel(ui):
    c = NAME + "/Content"
    body = [ui.text("Hint", "3 to 16 characters; no < > or &.", 0, 150, 900, 50, 30, "#94a3b8"),
            name_field(ui, c + "/Input", "Your name", 0, 60, 800),
            dict(ui.text("Error", "", 0, -30, 960, 60, 30, "#f87171"), active=False),
            ui.button("SaveButton", "Save", 0, -120, 300, 100, NAME, "OnButtonSaveClicked", "#16a34a")]
    p = ui.panel("panelChangeDisplayname", "Your name", "HideChangeDisplaynamePanel", body, w=1100, h=700)
    # Its own hide plays the button sound and hides only this panel.
    p["children"][3]["components"][2]["onClick"] = [{"target": NAME, "method": "HideChangeDisplaynamePanel"}]
    p["components"].append({"type": "PanelChangeDisplaynameHandler", "inputField": c + "/Input",
                            "changeDisplayNamePanel": NAME, "errorText": c + "/Error",
                            "saveButton": c + "/SaveButton", "errorImage": ART + "field_error"})
    return p


def row(ui, name, path, kind, buttons, last_login=False):
    """A friends-panel row template: the name, the sum score (and the last sign-in), its buttons on the right."""
    comp = {"type": kind, "displayname": path + "/Name", "score": path + "/Score"}
    children = [ui.text("Name", "", -70, 22, 300, 44, 32, "#ffffff", align=3),
                ui.text("Score", "", -70, -24, 300, 36, 22, "#fde68a", align=3)]
    if last_login:
        comp["lastLogin"] = path + "/LastLogin"
        children[0] = ui.text("Name", "", -110, 22, 220, 44, 32, "#ffffff", align=3)
        children.append(ui.text("LastLogin", "", 40, 22, 170, 40, 20, "#94a3b8", align=5))
    for i, (bname, label, method, color) in enumerate(buttons):
        children.append(ui.button(bname, label, 180 - i * 92, 0, 84, 84, path, method, color, size=28))
    return {"name": name, "active": False, "components": [ui.rect(0, 0, 460, 104), ui.framed("#334155"), comp],
            "children": children}


def column(ui, name, title, x, template):
    """A titled list of rows that scrolls (drag or wheel) once it holds more than its box shows."""
    path = FRIENDS + "/Content/" + name + "/List"
    lst = scroll_list(ui, "List", path, 476, 420, 0, -40, spacing=10)
    lst["children"][0]["children"] = [template]
    lst["components"][3]["wheelStep"] = 114  # a row and its gap a step
    return {"name": name, "components": [ui.rect(x, -70, 480, 520)],
            "children": [ui.text("Title", title, 0, 205, 480, 50, 36, "#fde68a"), lst]}


def friends_panel(ui):
    c = FRIENDS + "/Content"
    req = c + "/Requests/List/Content/RequestTemplate"
    fr = c + "/Friends/List/Content/FriendTemplate"
    sent = c + "/Sent/List/Content/SentTemplate"
    body = [name_field(ui, c + "/Input", "A player's name or id", -180, 260, 820),
            ui.button("AddButton", "Add", 380, 260, 240, 100, FRIENDS, "OnFriendAddButtonClick", "#16a34a"),
            dict(ui.text("Error", "", 0, 185, 1400, 44, 30, "#f87171"), active=False),
            column(ui, "Requests", "Requests", -500,
                   row(ui, "RequestTemplate", req, "FriendRequestItem",
                       [("AcceptButton", "Yes", "OnAccepptButtonClick", "#16a34a"),
                        ("DeclineButton", "No", "OnDeclineButtonClick", "#dc2626")])),
            column(ui, "Friends", "Friends", 0,
                   row(ui, "FriendTemplate", fr, "FriendItem", [("RemoveButton", "X", "OnRemoveButtonClick",
                                                                 "#dc2626")], last_login=True)),
            column(ui, "Sent", "Sent", 500,
                   row(ui, "SentTemplate", sent, "SentRequestsItem", [("RemoveButton", "X", "OnRemoveButtonClick",
                                                                    "#dc2626")]))]
    p = ui.panel("panelSocialFriends", "Friends", "HideSocialFriendPanel", body, w=1640, h=880)
    p["components"].append({"type": "FriendHandler", "content": c, "friendRequestTemplate": req,
                            "friendTemplate": fr, "sentRequestTemplate": sent,
                            "friendRequestsInstantiateParent": c + "/Requests/List/Content",
                            "friendInstantiateParent": c + "/Friends/List/Content",
                            "friendSentInstantiateParent": c + "/Sent/List/Content", "friendInput": c + "/Input",
                            "errorText": c + "/Error"})
    return p


def social_panels(ui):
    """panelSocial, panelSocialFriends and panelChangeDisplayname (last: it opens over the profile panel)."""
    return [profile_panel(ui), friends_panel(ui), name_panel(ui)]


def wire_social_button(objects):
    """The menu's social button shows the profile panel (over the menu, on its stack)."""
    def find(o, name):
        if o.get("name") == name:
            return o
        for ch in o.get("children", []):
            f = find(ch, name)
            if f:
                return f
        return None
    for o in objects:
        b = find(o, "SocialButton")
        if b:
            b["components"][2]["onClick"] = [{"target": PROFILE, "method": "Show"}]
            return


# ------------------------------------------------------------------------------- the level panel's boxes


def leaderboard_item(ui, name, path, w, active=False):
    """One LeaderboardItem: the rank or its medal, the name and the score."""
    o = {"name": name, "components": [ui.rect(0, 0, w, 64), ui.framed("#334155"),
                                      {"type": "LeaderboardItem", "displayNameText": path + "/Name",
                                       "scoreText": path + "/Score", "rankText": path + "/Rank",
                                       "firstRankDisplay": path + "/Gold", "secondRankDisplay": path + "/Silver",
                                       "thirdRankDisplay": path + "/Bronze"}],
         "children": [ui.text("Rank", "", -w / 2 + 40, 0, 70, 56, 32, "#fde68a"),
                      dict(ui.image("Gold", ART + "medal_gold", -w / 2 + 40, 0, 48, 48), active=False),
                      dict(ui.image("Silver", ART + "medal_silver", -w / 2 + 40, 0, 48, 48), active=False),
                      dict(ui.image("Bronze", ART + "medal_bronze", -w / 2 + 40, 0, 48, 48), active=False),
                      ui.text("Name", "", -w / 2 + 90 + (w - 300) / 2, 0, w - 300, 56, 30, "#ffffff", align=3),
                      ui.text("Score", "", w / 2 - 110, 0, 200, 56, 30, "#fde68a", align=5)]}
    if not active:
        o["active"] = False
    return o


def scroll_list(ui, name, path, w, h, x, y, active=True, spacing=6):
    o = {"name": name, "components": [ui.rect(x, y, w, h), ui.framed("#0f172a", "panel"), {"type": "RectMask2D"},
                                      {"type": "ScrollRect", "content": path + "/Content", "viewport": path,
                                       "vertical": True, "horizontal": False}],
         "children": [{"name": "Content", "components": [
             {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
              "anchoredPosition": [0, -8], "sizeDelta": [-16, h]},
             {"type": "VerticalLayoutGroup", "spacing": spacing, "fitToContent": True, "childAlignment": 1}]}]}
    if not active:
        o["active"] = False
    return o


def leaderboard_box(ui, path, x, y, w=620, h=430):
    """The level panel's leaderboard under `path` (its object's own path): the global and friends lists with the
    switch, the own place (when the box is tall enough for it beside two rows), the failure texts;
    LeaderboardHandler on it."""
    lw = w - 20
    own = h >= 280
    list_h = h - 170 if own else h - 80
    list_y = 10 if own else -25
    item = leaderboard_item(ui, "RowTemplate", path + "/RowTemplate", lw - 20)
    single = leaderboard_item(ui, "SingleRowTemplate", path + "/SingleRowTemplate", lw)
    title = {"name": "FriendsTitleTemplate", "active": False, "components": [ui.rect(0, 0, lw - 20, 50)],
             "children": [ui.text("Text", "Friends", 0, 0, lw - 20, 50, 30, "#f9a8d4")]}
    o = {"name": path.rsplit("/", 1)[1], "components": [ui.rect(x, y, w, h), ui.framed("#1e293b", "panel_dark"),
                                                        {"type": "LeaderboardHandler",
                                                         "rowTemplate": path + "/RowTemplate",
                                                         "singleRowTemplate": path + "/SingleRowTemplate",
                                                         "friendsTitleTemplate": path + "/FriendsTitleTemplate",
                                                         "contentParent": path + "/Global/Content",
                                                         "normalScrollPanel": path + "/Global",
                                                         "normalScroll": path + "/Global",
                                                         "leaderboardFailedText": path + "/Failed",
                                                         "contentParentFriend": path + "/FriendsList/Content",
                                                         "friendScrollPanel": path + "/FriendsList",
                                                         "friendScroll": path + "/FriendsList",
                                                         "leaderboardFailedTextFriend": path + "/FailedFriends",
                                                         "ownPlaceParent": path + "/OwnPlace",
                                                         "showOwnPlace": own, "emptyText": path + "/Empty"}],
         "children": [ui.text("Title", "Leaderboard", -60, h / 2 - 32, w - 160, 50, 34, "#fde68a", align=3),
                      ui.button("SwitchButton", "Friends", w / 2 - 90, h / 2 - 32, 160, 52, path, "SwitchButton",
                                "#db2777", size=26),
                      scroll_list(ui, "Global", path + "/Global", lw, list_h, 0, list_y),
                      scroll_list(ui, "FriendsList", path + "/FriendsList", lw, list_h, 0, list_y, active=False),
                      dict(ui.text("Failed", "The leaderboard is unavailable.", 0, list_y, lw, 60, 28, "#f87171"),
                           active=False),
                      dict(ui.text("FailedFriends", "The friends list is unavailable.", 0, list_y, lw, 60, 28,
                                   "#f87171"), active=False),
                      dict(ui.text("Empty", "No scores yet.", 0, list_y, lw, 60, 28, "#94a3b8"), active=False),
                      {"name": "OwnPlace", "components": [ui.rect(0, -h / 2 + 42, lw, 68),
                                                          {"type": "VerticalLayoutGroup"}]},
                      item, single, title]}
    return o


def friends_box(ui, path, x, y, w=620, h=150):
    """The level panel's friends box under `path`: FriendAtThisLevelHandler and one name chip per friend, in rows
    as the box's width holds them, scrolling (drag or wheel) once there are more rows than the box shows."""
    row = path + "/Row"
    chip = {"name": "RowTemplate", "active": False,
            "components": [ui.rect(0, 0, 200, 50), ui.framed("#be185d"),
                           {"type": "FriendAtThisLevelItem", "displayNameText": row + "/Content/RowTemplate/Name"}],
            "children": [ui.text("Name", "", 0, 0, 190, 46, 26, "#ffffff")]}
    return {"name": path.rsplit("/", 1)[1],
            "components": [ui.rect(x, y, w, h), ui.framed("#1e293b", "panel_dark"),
                           {"type": "FriendAtThisLevelHandler", "instantiateParent": row + "/Content",
                            "rowTemplate": row + "/Content/RowTemplate"}],
            "children": [ui.text("Title", "Friends here", 0, h / 2 - 28, w - 40, 44, 30, "#f9a8d4"),
                         {"name": "Row", "components": [ui.rect(0, -22, w - 30, h - 90),
                                                        {"type": "Image", "color": "#ffffff00"},
                                                        {"type": "RectMask2D"},
                                                        {"type": "ScrollRect", "content": row + "/Content",
                                                         "viewport": row, "vertical": True, "horizontal": False,
                                                         "wheelStep": 60}],
                          "children": [{"name": "Content", "components": [
                              {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                               "anchoredPosition": [0, 0], "sizeDelta": [0, h - 90]},
                              {"type": "GridLayoutGroup", "cellSize": [200, 50], "spacing": [10, 10],
                               "fitToContent": True}],
                              "children": [chip]}]}]}


# ---------------------------------------------------------------------------------------------- art

MEDALS = {"medal_gold": ((250, 204, 21), (255, 240, 150), (161, 98, 7)),
          "medal_silver": ((203, 213, 225), (248, 250, 252), (100, 116, 139)),
          "medal_bronze": ((217, 119, 6), (253, 186, 116), (124, 45, 18))}


def medal(fill, light, dark):
    c = Canvas(16, 16)
    ribbon = (220, 38, 38, 255)
    for y in range(0, 6):
        c.set(5 + y // 3, y, ribbon)
        c.set(10 - y // 3, y, ribbon)
        c.set(6 + y // 3, y, (185, 28, 28, 255))
        c.set(9 - y // 3, y, (185, 28, 28, 255))
    for y in range(5, 16):
        for x in range(3, 13):
            dx, dy = x - 7.5, y - 10.0
            d = dx * dx + dy * dy
            if d <= 25:
                col = dark if d > 17 else (light if dx + dy < -2 else fill)
                c.set(x, y, col + (255,))
    c.set(7, 9, light + (255,))
    c.set(8, 9, light + (255,))
    return c


def field_error():
    """The name field's frame when a save was refused: the light field's shape, in red."""
    c = Canvas(16, 16)
    c.rect(0, 0, 16, 16, (127, 29, 29, 255))
    c.rect(1, 1, 14, 14, (69, 10, 10, 255))
    c.hline(1, 14, 1, (248, 113, 113, 255))
    c.vline(1, 1, 14, (248, 113, 113, 255))
    c.hline(1, 14, 14, (153, 27, 27, 255))
    c.vline(14, 2, 14, (153, 27, 27, 255))
    for x, y in ((0, 0), (15, 0), (0, 15), (15, 15)):
        c.p[y][x] = (0, 0, 0, 0)
    return c


def art():
    sheet = Sheet(16, 16, 4)
    for name, colors in MEDALS.items():
        sheet.add(name, medal(*colors))
    sheet.add("field_error", field_error())
    sheet.save(os.path.join(ROOT, "content", "sprites", "ui", "social.png"))
