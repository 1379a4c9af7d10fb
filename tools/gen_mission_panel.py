"""The menu's missions panel: eight mission rows, one per kind, each with its challenge text, progress bar, ten
stars, reward icons and four button groups. The chains themselves are in content/tables/missions.json.

Imported by tools/gen_menu.py, which passes itself as `ui` for its widget helpers; run that to rewrite the scene.
"""

PANEL = "Panels/panelMission"
CONTENT = PANEL + "/Content"
TABLE = "tables/missions.json"
COUNTERS = "sprites/ui/counters.json#"
# (row object, component kind, missionName): the panel's order, as the cloud record lists them.
MISSIONS = [
    ("CoinsMission", "CoinsMission", "coins_mission"),
    ("DeathMission", "DeathMission", "death_mission"),
    ("ScoreMission", "ScoreMission", "score_mission"),
    ("ShootMission", "ShootMission", "shoot_mission"),
    ("KillsMission", "KillsMission", "kills_mission"),
    ("PlayStartMission", "PlayStartMission", "play_start_mission"),
    ("BoxDestroyedMission", "DestroyedBoxesMission", "box_destroyed_mission"),
    ("ClaimMission", "ClaimMission", "claim_mission"),
]
REWARD_ICONS = [("Coin", 0, COUNTERS + "coin"), ("Diamond", 1, COUNTERS + "diamond"),
                ("Heart", 2, "sprites/ui/icons.json#heart")]
ROW_W, ROW_H, ROW_STEP, TOP = 1760, 78, 82, 291
STAR_X, STAR_STEP = -170, 44
CLAIM_X, VIDEO_X = 560, 775


def progress(ui, base):
    """The row's bar: a dark track, the normal fill and the full-chain fill (hidden)."""
    path = base + "/Progress"
    fill_rect = {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
                 "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}
    return {"name": "Progress",
            "components": [ui.rect(-560, -18, 600, 14),
                           {"type": "Slider", "minValue": 0, "maxValue": 1, "interactable": False,
                            "fillRect": path + "/FillArea/Fill"},
                           {"type": "MissionProgressHandler", "normalFillImage": path + "/FillArea/Fill",
                            "maxChallengeReachedFillImage": path + "/FillArea/FillMax", "slider": path}],
            "children": [{"name": "Background", "components": [ui.fill(), {"type": "Image", "color": "#0f172a"}]},
                         {"name": "FillArea", "components": [ui.fill()],
                          "children": [{"name": "Fill", "components": [dict(fill_rect),
                                                                        {"type": "Image", "color": "#4ade80"}]},
                                       {"name": "FillMax", "active": False,
                                        "components": [dict(fill_rect), {"type": "Image", "color": "#facc15"}]}]}]}


def stars(ui, base):
    path = base + "/Stars"
    children = []
    for i in range(10):
        children.append({"name": "Star%d" % i,
                         "components": [ui.rect(STAR_X + STAR_STEP * i, 0, 40, 40),
                                        {"type": "Image", "sprite": COUNTERS + "star_empty", "color": "#ffffff"},
                                        {"type": "MissionStar", "star": "%s/Star%d/Star" % (path, i)}],
                         "children": [{"name": "Star", "components": [ui.fill(),
                                                                      {"type": "Image", "sprite": COUNTERS + "star",
                                                                       "color": "#ffffff"}]}]})
    return {"name": "Stars", "components": [ui.rect(0, 0, ROW_W, ROW_H),
                                            {"type": "MissionStarHandler",
                                             "missionStars": ["%s/Star%d" % (path, i) for i in range(10)]}],
            "children": children}


def reward(ui, base):
    path = base + "/Reward"
    icons = []
    for name, kind, sprite in REWARD_ICONS:
        icons.append({"name": name, "components": [ui.rect(330, 0, 48, 48),
                                                   {"type": "Image", "sprite": sprite, "color": "#ffffff"},
                                                   {"type": "MissionRewardIcon", "rewardType": kind,
                                                    "text": "%s/%s/Amount" % (path, name)}],
                      "children": [ui.text("Amount", "0", 75, 0, 100, 48, 32, "#fde68a", align=3)]})
    return {"name": "Reward", "components": [ui.rect(0, 0, ROW_W, ROW_H),
                                             {"type": "MissionRewardIconHandler",
                                              "missionRewardIcons": ["%s/%s" % (path, n) for n, _, _ in REWARD_ICONS]}],
            "children": icons}


def buttons(ui, base):
    """The four groups, one shown: not yet, claim, claim or double for a video, all claimed. Claim sits in the same
    place in both claim groups."""
    path = base + "/Buttons"
    row = base

    def group(name, children, active=False):
        g = {"name": name, "components": [ui.rect(0, 0, ROW_W, ROW_H)], "children": children}
        if not active:
            g["active"] = False
        return g

    not_yet = {"name": "Label", "components": [ui.rect(CLAIM_X, 0, 200, 64), ui.framed("#475569")],
               "children": [ui.text("Text", "Not yet", 0, 0, 200, 64, 32, "#cbd5e1")]}
    claim = ui.button("ClaimButton", "Claim", CLAIM_X, 0, 200, 64, row, "Claim", "#16a34a", size=32)
    claim_x2 = ui.button("ClaimButton", "Claim", CLAIM_X, 0, 200, 64, row, "Claim", "#16a34a", size=32)
    video = ui.button("VideoButton", "x2", VIDEO_X, 0, 210, 64, row, "Claim", "#ea580c", size=32)
    video["components"][2]["onClick"][0]["arg"] = 1
    video["children"][0]["components"][0] = ui.rect(30, 0, 120, 64)
    video["children"].append(ui.image("Icon", "sprites/ui/end_panel.json#video", -55, 0, 48, 48))
    done = ui.text("Text", "All claimed!", CLAIM_X + 105, 0, 410, 64, 32, "#facc15")
    return {"name": "Buttons",
            "components": [ui.rect(0, 0, ROW_W, ROW_H),
                           {"type": "MissionButtonHandler", "normalButton": path + "/NotYet",
                            "claimePossibleButton": path + "/Claim", "allClaimedButton": path + "/AllClaimed",
                            "x2ClaimPossibleButton": path + "/ClaimX2"}],
            "children": [group("NotYet", [not_yet], active=True), group("Claim", [claim]),
                         group("ClaimX2", [claim_x2, video]), group("AllClaimed", [done])]}


def row(ui, i, name, kind, mission):
    base = "%s/%s" % (CONTENT, name)
    text = ui.text("Text", "", -560, 16, 600, 44, 32, "#ffffff", align=3)
    text["components"].append({"type": "MissionText", "text": base + "/Text",
                               "challengeActiveTextColor": "#ffffff", "challengeNotActiveTextColor": "#94a3b8"})
    mission_fields = {"type": kind, "missionName": mission, "challengeTable": TABLE,
                      "missionStarHandler": base + "/Stars", "missionButtonHandler": base + "/Buttons",
                      "missionText": base + "/Text", "missionRewardIconHandler": base + "/Reward",
                      "missionProgressHandler": base + "/Progress", "rewardSound": "sounds/mission_reward.wav",
                      "menuManager": "MenuManager", "shopManager": "Shop"}
    return {"name": name,
            "components": [ui.rect(0, TOP - ROW_STEP * i, ROW_W, ROW_H), ui.framed("#334155"), mission_fields,
                           {"type": "MissionClaimHandler"}],
            "children": [text, progress(ui, base), stars(ui, base), reward(ui, base), buttons(ui, base)]}


def mission_panel(ui):
    """panelMission: a row per mission; each row reads its counter the first time the panel shows it."""
    body = [row(ui, i, name, kind, mission) for i, (name, kind, mission) in enumerate(MISSIONS)]
    p = ui.panel("panelMission", "Missions", "HideMissionPanel", body, w=1840, h=980)
    p["comment"] = "the missions: one row per mission kind, chains in " + TABLE
    return p
