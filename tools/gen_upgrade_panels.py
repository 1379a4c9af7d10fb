"""The menu's three upgrade panels (heroes, weapons, items) and the confirmation and not-enough popups they share.

Imported by tools/gen_menu.py, which passes itself as `ui` for its widget helpers; run that to rewrite the scene.
"""

HEROES = [  # type name, field prefix, sprite file, shown name, lockable
    ("MaskDude", "maskDude", "mask_dude", "Mask Dude", False),
    ("NinjaFrog", "ninjaFrog", "ninja_frog", "Ninja Frog", True),
    ("PinkMan", "pinkMan", "pink_man", "Pink Man", True),
    ("VirtualGuy", "virtualGuy", "virtual_guy", "Virtual Guy", True),
]
ATTRIBUTES = ["Speed", "Jump", "Health"]
COIN = "sprites/ui/counters.json#coin"
DIAMOND = "sprites/ui/counters.json#diamond"
BROWN = "sprites/ui/frames.json#button_brown"
BLUE = "sprites/ui/frames.json#button_blue"
BROWN_TEXT = "#f3de9f"  # 243, 222, 159
PANEL = "Panels/panelHeros"
CONTENT = PANEL + "/Content"
POPUP = "Panels/upgradeConfirmPopup"
NOT_ENOUGH = "Panels/upgradeNotEnoughPopup"
COLUMN_X = [-660, -220, 220, 660]
BLOCK_Y = [70, -100, -270]


def price_button(ui, name, x, y, upgrade_target, upgrade_method):
    """The price button buys the next level: first child the price label, second the currency icon."""
    return {"name": name, "components": [ui.rect(x, y, 190, 64),
                                         {"type": "Image", "color": "#ffffff", "sprite": BROWN, "imageType": 1,
                                          "border": 5, "borderScale": 3},
                                         {"type": "Button", "onClick": [{"target": upgrade_target,
                                                                         "method": upgrade_method}]}],
            "children": [ui.text("Price", "0", -22, 0, 130, 56, 32, BROWN_TEXT),
                         ui.image("Icon", COIN, 62, 0, 44, 44)]}


def slider(ui, name, x, y, w):
    path = name  # filled in by the caller
    return {"name": name, "components": [ui.rect(x, y, w, 22),
                                         {"type": "Slider", "minValue": 0, "maxValue": 10, "wholeNumbers": True,
                                          "interactable": False, "fillRect": path + "/FillArea/Fill"}],
            "children": [{"name": "Background", "components": [ui.fill(), ui.framed("#1e293b", "panel_dark")]},
                         {"name": "FillArea", "components": [ui.fill()],
                          "children": [{"name": "Fill", "components": [
                              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
                               "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                              {"type": "Image", "color": "#facc15"}]}]}]}


def block(ui, base, field_prefix, word, x, y, target, handler, fields, label, slider_word=None, extra=()):
    """One attribute's block: its name and level, the level bar, now > next, caption and price button. `base` is
    the block's path; the fields are named `field_prefix` + kind + `word` as the screens bind them."""
    sw = slider_word or word
    bar = slider(ui, "Bar", 0, 18, 380)
    bar["components"][1]["fillRect"] = base + "/Bar/FillArea/Fill"
    node = {"name": base.rsplit("/", 1)[1], "components": [ui.rect(x, y, 410, 160), ui.framed("#ffffff", "panel")],
            "children": [ui.text("Name", label, -80, 52, 220, 44, 32, align=3),
                         ui.text("Level", "0", 150, 52, 80, 44, 32, "#fde68a", align=5),
                         bar,
                         ui.text("Current", "1", -110, -22, 130, 40, 28, align=5),
                         ui.text("Arrow", ">", -30, -22, 30, 40, 28, "#94a3b8"),
                         ui.text("Next", "1", 50, -22, 130, 40, 28, "#86efac", align=3),
                         ui.text("Caption", "Upgrade:", -100, -64, 190, 44, 26, "#cbd5e1", align=3),
                         price_button(ui, "PriceButton", 100, -62, target, handler)] + list(extra)}
    fields["%sCurrentUpgradeLevelFor%sText" % (field_prefix, word)] = base + "/Level"
    fields["%sCurrentValueOf%sText" % (field_prefix, word)] = base + "/Current"
    fields["%sNextValueOf%sText" % (field_prefix, word)] = base + "/Next"
    fields["%sUpgradeCostOf%sButtonText" % (field_prefix, sw)] = base + "/PriceButton/Price"
    fields["%s%sSlider" % (field_prefix, sw)] = base + "/Bar"
    fields["%sUpgradeTextOf%s" % (field_prefix, word)] = base + "/Caption"
    fields["%sUpgradeButtonIconOf%s" % (field_prefix, word)] = base + "/PriceButton/Icon"
    fields["%sUpgradeButtonOf%s" % (field_prefix, word)] = base + "/PriceButton"
    return node


def hero_block(ui, hero, attribute, x, y, fields):
    type_name, prefix = hero[0], hero[1]
    return block(ui, "%s/%s%s" % (CONTENT, prefix, attribute), prefix, attribute, x, y, PANEL,
                 "%sUpgrade%sButtonPressed" % (type_name, attribute), fields, attribute)


def card(ui, hero, x, fields):
    """The hero idling, its name, its caption and its select (or unlock) button."""
    type_name, prefix, sprite, shown, lockable = hero
    base = "%s/%sCard" % (CONTENT, prefix)
    figure = ui.image("Figure", "sprites/heroes/%s.json#idle_0" % sprite, -140, 0, 128, 128)
    figure["components"].append({"type": "Animator", "controller": type_name})
    select = ui.button("SelectButton", "Select", 60, -45, 240, 64, PANEL, type_name + "SelectButtonPressed",
                       "#16a34a", size=32)
    select["components"][1]["color"] = "#16a34a"
    children = [figure, ui.text("Name", shown, 60, 52, 290, 48, 32, align=4),
                ui.text("Caption", "Select:", 60, 8, 260, 36, 26, "#cbd5e1"), select]
    fields[prefix + "SelectButtonObject"] = base + "/SelectButton"
    fields[prefix + "SelectButton"] = base + "/SelectButton"
    fields[prefix + "SelectButtonText"] = base + "/SelectButton/Text"
    fields[prefix + "SelectText"] = base + "/Caption"
    if lockable:
        select["active"] = False  # a locked hero shows its unlock button; the screen swaps them once unlocked
        unlock = {"name": "UnlockButton", "components": [ui.rect(60, -45, 240, 64),
                                                         {"type": "Image", "color": "#ffffff", "sprite": BLUE,
                                                          "imageType": 1, "border": 5, "borderScale": 3},
                                                         {"type": "Button", "onClick": [
                                                             {"target": PANEL, "method": "Unlock" + type_name}]}],
                  "children": [ui.text("Price", "0", -20, 0, 150, 56, 32, "#dfffff"),
                               ui.image("Icon", DIAMOND, 72, 0, 44, 44)]}
        children.append(unlock)
        fields[prefix + "UnlockButtonObject"] = base + "/UnlockButton"
        fields[prefix + "UnlockButtonText"] = base + "/UnlockButton/Price"
    return {"name": prefix + "Card", "components": [ui.rect(x, 250, 410, 170), ui.framed("#ffffff", "panel_dark")],
            "children": children}


def screen_fields(kind):
    return {"type": kind, "confirmationText": POPUP + "/Sentence", "buySound": "sounds/buy.wav",
            "popupPanel": POPUP, "popupDisplayName": POPUP + "/Title", "notEnoughPopupPanel": NOT_ENOUGH,
            "buyButton": POPUP + "/BuyButton", "shopManager": "Shop", "commonBtnColorBrown": BROWN,
            "commonBtnColorBlue": BLUE, "iconCoins": COIN, "iconDiamond": DIAMOND}


def heroes_panel(ui):
    """panelHeros: four hero cards side by side, each with its speed, jump and health blocks under it."""
    fields = {}
    body = []
    for hero, x in zip(HEROES, COLUMN_X):
        body.append(card(ui, hero, x, fields))
        for attribute, y in zip(ATTRIBUTES, BLOCK_Y):
            body.append(hero_block(ui, hero, attribute, x, y, fields))
    p = ui.panel("panelHeros", "Heroes", "HideHerosPanel", body, w=1840, h=980)
    screen = screen_fields("HerosUpgrade")
    screen.update(fields)
    p["components"].append(screen)
    p["comment"] = "the heroes screen: select, unlock, upgrade (HerosUpgrade redraws it from the saved data)"
    return p


ITEMS = [  # field prefix, attribute word, slider word, handler, shown name, shop icon (goods number), stock field
    ("plusTime", "Amount", None, "PlusTimeUpgradeAmountButtonPressed", "Plus Time", 0, "youHaveInfoForPlusTime"),
    ("gravityCoins", "Duration", "Radius", "GravityCoinsUpgradeRadiusButtonPressed", "Gravity Coins", 1,
     "youHaveInfoForGravityCoins"),
    ("super", "Duration", None, "SuperUpgradeDurationButtonPressed", "Super", 2, "youHaveInfoForSuper"),
    ("speed", "Duration", None, "SpeedUpgradeDurationButtonPressed", "Speed", 3, "youHaveInfoForSpeed"),
    ("speed", "Speed", None, "SpeedUpgradeSpeedButtonPressed", "Speed", 3, None),
    ("shield", "Duration", None, "ShieldUpgradeDurationButtonPressed", "Shield", 4, "youHaveInfoForShield"),
    ("magnet", "Duration", None, "MagnetUpgradeDurationButtonPressed", "Magnet", 5, "youHaveInfoForMagnet"),
    ("freeze", "Duration", None, "FreezeUpgradeDurationButtonPressed", "Freeze", 6, "youHaveInfoForFreeze"),
    ("feather", "Duration", None, "FeatherUpgradeDurationButtonPressed", "Feather", 7, "youHaveInfoForFeather"),
]


def items_panel(ui):
    """panelItems: the nine item blocks (the speed item has two), each with the item's picture and stock."""
    path, content = "Panels/panelItems", "Panels/panelItems/Content"
    fields, body = {}, []
    for i, (prefix, word, slider_word, handler, shown, goods, stock) in enumerate(ITEMS):
        r, c = divmod(i, 3)
        x, y = (c - 1) * 560, 200 - r * 200
        base = "%s/%s%sBlock" % (content, prefix, word)
        shown_word = "Radius" if slider_word else word
        extra = [ui.image("Picture", "sprites/ui/shop.json#item_%d" % goods, -250, 20, 64, 64)]
        if stock:
            extra.append(ui.text("Stock", "0", -250, -45, 90, 36, 26, "#fde68a"))
            fields[stock] = base + "/Stock"
        node = block(ui, base, prefix, word, x, y, path, handler, fields, "%s %s" % (shown, shown_word),
                     slider_word, extra)
        node["components"][0]["sizeDelta"] = [540, 180]
        for child in node["children"][:-len(extra)]:  # the block's widgets move right of the picture
            child["components"][0]["anchoredPosition"][0] += 55
        node["children"][0]["components"][0]["sizeDelta"][0] = 320  # room for "Gravity Coins Radius"
        node["children"][0]["components"][0]["anchoredPosition"][0] += 50
        body.append(node)
    p = ui.panel("panelItems", "Items", "HideItemsPanel", body, w=1840, h=980)
    screen = screen_fields("ItemsUpgrade")
    screen.update(fields)
    p["components"].append(screen)
    p["comment"] = "the items screen: item upgrade levels and stocks (ItemsUpgrade)"
    return p


WEAPON = [("Attack", "GreenArrowUpgradeAttackButtonPressed"), ("Speed", "GreenArrowUpgradeSpeedButtonPressed"),
          ("Firerate", "GreenArrowUpgradeFirerateButtonPressed")]


def weapons_panel(ui):
    """panelWeapons: the green arrow's card with its select button, and its attack, speed and fire-rate blocks."""
    path, content = "Panels/panelWeapons", "Panels/panelWeapons/Content"
    fields = {"greenArrowSelectButton": content + "/greenArrowCard/SelectButton",
              "greenArrowSelectButtonText": content + "/greenArrowCard/SelectButton/Text",
              "greenArrowSelectText": content + "/greenArrowCard/Caption"}
    select = ui.button("SelectButton", "Select", 60, -45, 240, 64, path, "GreenArrowSelectButtonPressed", "#16a34a",
                       size=32)
    card_node = {"name": "greenArrowCard", "components": [ui.rect(0, 150, 410, 170), ui.framed("#ffffff", "panel_dark")],
                 "children": [ui.image("Figure", "sprites/ui/shop.json#item_10", -140, 0, 112, 112),
                              ui.text("Name", "Green Arrow", 60, 52, 290, 48, 32),
                              ui.text("Caption", "Select:", 60, 8, 260, 36, 26, "#cbd5e1"), select]}
    body = [card_node]
    for i, (word, handler) in enumerate(WEAPON):
        body.append(block(ui, "%s/greenArrow%s" % (content, word), "greenArrow", word, (i - 1) * 440, -80, path,
                          handler, fields, "Fire rate" if word == "Firerate" else word))
    p = ui.panel("panelWeapons", "Weapons", "HideWeaponsPanel", body, w=1500, h=760)
    screen = screen_fields("WeaponsUpgrade")
    screen.update(fields)
    p["components"].append(screen)
    p["comment"] = "the weapons screen: the green arrow's levels (WeaponsUpgrade)"
    return p


def upgrade_popups(ui):
    """The confirmation (title, sentence, Buy, Cancel) and not-enough popups of the upgrade screens; the screen
    that opens the confirmation arms its Buy button in code."""
    def popup(name, children, comment):
        return {"name": name, "active": False, "comment": comment,
                "components": [ui.fill(), {"type": "Image", "color": "#000000aa"}],
                "children": [{"name": "Box", "components": [ui.rect(0, 0, 1000, 440),
                                                            ui.framed("#ffffff", "panel_dark")]}] + children}
    buy = ui.button("BuyButton", "Buy", 180, -120, 280, 100, None, None, "#16a34a")
    confirm = popup("upgradeConfirmPopup",
                    [ui.text("Title", "", 0, 140, 900, 70, 52),
                     ui.text("Sentence", "", 0, 30, 900, 120, 34),
                     buy,
                     ui.button("CancelButton", "Cancel", -180, -120, 280, 100, PANEL, "CancelBuy", "#4b5563")],
                    "an upgrade screen's confirmation: its Buy button is armed by the press that opened it")
    not_enough = popup("upgradeNotEnoughPopup",
                       [ui.text("Message", "Not enough coins or diamonds.", 0, 40, 900, 100, 40),
                        ui.button("OkButton", "OK", 0, -120, 280, 100, PANEL, "AcceptNotEnough", "#4b5563")],
                       "shown over the confirmation when the balance is short")
    return [confirm, not_enough]
