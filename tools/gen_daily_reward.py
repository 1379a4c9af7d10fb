"""The menu's daily reward: the calendar popup (seven day tiles, the wait, the claim button) with its doubling panel,
and the menu's daily-reward button with its DailyRewardManager and notification dot. Imported by tools/gen_menu.py,
which passes itself in as `ui` for its helpers."""

POPUP = "TopPanels/DailyRewardPopup"
BUTTON = "MenuCanvas/MenuContent/DailyRewardButton"
DAYS = 7


def day_tile(ui, i):
    """One day: its number, the reward's picture and amount, a gold frame on the day to claim, a mark once claimed.
    The popup's component fills the texts and the picture from the day list."""
    x = -630 + i * 210
    return {"name": "Day%d" % (i + 1),
            "components": [ui.rect(x, 70, 190, 270), ui.framed("#334155")],
            "children": [{"name": "Today", "active": False, "components": [ui.fill(), ui.framed("#facc15")],
                          "children": [{"name": "Inner", "components": [ui.rect(0, 0, 166, 246),
                                                                        ui.framed("#334155")]}]},
                         ui.text("Day", "Day %d" % (i + 1), 0, 100, 180, 50, 32, "#e2e8f0"),
                         ui.image("Icon", "sprites/ui/counters.json#coin", 0, 10, 96, 96),
                         ui.text("Value", "0", 0, -80, 180, 56, 44, "#fde68a"),
                         {"name": "Claimed", "active": False,
                          "components": [ui.fill(), {"type": "Image", "color": "#0f172ab0"}],
                          "children": [ui.text("Label", "Claimed", 0, 0, 180, 50, 32, "#86efac")]}]}


def double_panel(ui):
    """Offered after a claim while a rewarded video is available: the same reward once more for a watched video."""
    return {"name": "DoubleRewardPanel", "active": False,
            "components": [ui.fill(), {"type": "Image", "color": "#0f172acc"}],
            "children": [{"name": "Backing", "components": [ui.rect(0, 0, 960, 480),
                                                            {"type": "Image", "color": "#111827"}]},
                         {"name": "Box", "components": [ui.rect(0, 0, 1000, 520),
                                                        ui.framed("#ffffff", "panel_dark")]},
                         ui.text("Title", "Double it?", 0, 160, 900, 90, 64, "#fde68a"),
                         ui.text("Message", "Watch a video and get today's reward once more.", 0, 50, 920, 70, 36),
                         ui.button("VideoButton", "Watch video", -210, -130, 380, 110, POPUP, "ShowRewardVideo",
                                   "#ffb02e"),
                         ui.button("CloseButton", "No, thanks", 210, -130, 380, 110, POPUP, "CloseDoubleReward",
                                   "#4b5563")]}


def daily_popup(ui):
    """TopPanels/DailyRewardPopup: over the whole menu, shop included, as it opens by itself."""
    return {"name": "DailyRewardPopup", "active": False,
            "comment": "the daily-reward calendar; DailyRewardPopup fills the tiles from tables/daily_rewards.json",
            "components": [ui.fill(), {"type": "Image", "color": "#0f172acc"},
                           {"type": "DailyRewardPopup", "days": POPUP + "/Days",
                            "claimButton": POPUP + "/ClaimButton", "timeLeftText": POPUP + "/TimeLeft",
                            "doubleRewardPanel": POPUP + "/DoubleRewardPanel"}],
            "children": [{"name": "Backing", "comment": "solid, so the welcome panel beneath does not show through",
                          "components": [ui.rect(0, -10, 1540, 820), {"type": "Image", "color": "#111827"}]},
                         {"name": "Box", "components": [ui.rect(0, -10, 1580, 860),
                                                        ui.framed("#ffffff", "panel_dark")]},
                         ui.text("Title", "Daily reward", 0, 330, 1400, 100, 72, "#fde68a"),
                         {"name": "Days", "components": [ui.rect(0, 0, 1500, 300)],
                          "children": [day_tile(ui, i) for i in range(DAYS)]},
                         ui.text("TimeLeft", "", 0, -135, 1400, 60, 40, "#e2e8f0"),
                         ui.button("ClaimButton", "Claim", -200, -280, 340, 110, POPUP, "ClaimReward", "#16a34a",
                                   size=48),
                         ui.button("CloseButton", "Close", 200, -280, 340, 110, POPUP, "Close", "#4b5563"),
                         double_panel(ui)]}


def wire_daily_button(objects, ui):
    """The menu's daily-reward button, shown: DailyRewardManager on it, its notification dot, a click that opens
    the calendar."""
    def find(o, name):
        if o.get("name") == name:
            return o
        for c in o.get("children", []):
            f = find(c, name)
            if f:
                return f
        return None
    for o in objects:
        b = find(o, "DailyRewardButton")
        if b:
            break
    b.pop("active", None)
    b["components"][2]["onClick"] = [{"target": BUTTON, "method": "OpenDailyReward"}]
    b["components"].append({"type": "DailyRewardManager", "notification": BUTTON + "/Notification",
                            "coinsSprite": "sprites/ui/counters.json#coin",
                            "diamondSprite": "sprites/ui/counters.json#diamond",
                            "heartSprite": "sprites/ui/icons.json#heart", "rewardSound": "sounds/daily_reward.wav",
                            "doubleRewardPanel": POPUP + "/DoubleRewardPanel", "shopManager": "Shop",
                            "calendar": POPUP})
    b["children"].append({"name": "Notification", "active": False,
                          "components": [ui.rect(52, 52, 40, 40), ui.framed("#dc2626")]})
