#!/usr/bin/env python3
"""Writes content/prefabs/Shop.json: the currency header and the shop (tabs, tiles, popups, pack rows).

The price table below is the one place the shop's prices live; content_check reads the prefab back and checks
every tile against it. Run after changing a price: python3 tools/gen_shop.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pixel import Canvas, Sheet  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "content", "prefabs", "Shop.json")

# name shown, currency ("Coins"/"Diamonds"), cost, goods (BuyableItemType), amount
COINS_TILES = [("500 Coins", "Diamonds", 8, 9, 500), ("1500 Coins", "Diamonds", 20, 9, 1500),
               ("5000 Coins", "Diamonds", 60, 9, 5000)]
HEART_TILES = [("1 Heart", "Diamonds", 3, 8, 1), ("5 Hearts", "Diamonds", 12, 8, 5)]
ITEM_TILES = [("Plus Time", "Coins", 100, 0, 1), ("Gravity Coins", "Coins", 100, 1, 1), ("Super", "Coins", 100, 2, 1),
              ("Speed", "Coins", 100, 3, 1), ("Shield", "Coins", 100, 4, 1), ("Magnet", "Coins", 100, 5, 1),
              ("Freeze", "Coins", 100, 6, 1), ("Feather", "Coins", 100, 7, 1), ("Arrow", "Coins", 5, 10, 1)]
CURRENCY = {"Coins": 0, "Diamonds": 1}
ITEM_COUNT_FIELDS = ["plusTime", "gravityCoins", "super", "speed", "shield", "magnet", "freeze", "feather",
                     "greenArrow"]
PACKS = [50, 125, 300, 650, 1600, 4500]

# the interface's pixel font and nine-slice frames (frames at a border scale of whole pixels at 1280 and 1920 wide)
BOLD = "fonts/DotGothic16-Regular.ttf"
REG = BOLD


def framed(color, frame="button"):
    return {"type": "Image", "color": color, "sprite": "sprites/ui/frames.json#" + frame, "imageType": 1,
            "border": 5, "borderScale": 6}


def rect(x, y, w, h, anchor=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": [0.5, 0.5],
            "anchoredPosition": [x, y], "sizeDelta": [w, h]}


def fill():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}


def text(name, s, x, y, w, h, size, color="#ffffff", font=BOLD, anchor=(0.5, 0.5), align=4):
    return {"name": name, "components": [rect(x, y, w, h, anchor),
                                         {"type": "Text", "text": s, "fontSize": size, "color": color,
                                          "alignment": align, "font": font}]}


def button(name, label, x, y, w, h, target, method, color="#3b82c4", arg=None, size=36, anchor=(0.5, 0.5)):
    call = {"target": target, "method": method}
    if arg is not None:
        call["arg"] = arg
    return {"name": name, "components": [rect(x, y, w, h, anchor), framed(color),
                                         {"type": "Button", "onClick": [call]}],
            "children": [{"name": "Text", "components": [fill(), {"type": "Text", "text": label, "fontSize": size,
                                                                  "color": "#ffffff", "alignment": 4,
                                                                  "font": BOLD}]}]}


def icon(name, sprite, x, y, size, anchor=(0.5, 0.5)):
    return {"name": name, "components": [rect(x, y, size, size, anchor),
                                         {"type": "Image", "sprite": sprite, "color": "#ffffff"}]}


COIN = "sprites/ui/counters.json#coin"
DIAMOND = "sprites/ui/counters.json#diamond"
HEART = "sprites/ui/icons.json#heart"
S = "Shop"  # the prefab root's path

TABS = [("Coins", "OpenShopCoinsPanel"), ("Gems", "OpenShopGemPanel"), ("Hearts", "OpenShopHeartPanel"),
        ("Items", "OpenShopItemsPanel"), ("Others", "OpenShopOthersPanel")]
# the others panel's free offers: tile name, label, sprite, the handler's button method and field names
FREE_OFFERS = [("FreeCoins", "50 Coins", COIN, "OnFreeCoinsButtonClicked", "coins"),
               ("FreeDiamond", "1 Diamond", DIAMOND, "OnFreeDiamondButtonClicked", "diamonds"),
               ("FreeHeart", "1 Heart", HEART, "OnFreeHeartButtonClicked", "hearts")]


def panel(name, title, hide, children):
    tabs = [button("Tab" + t, t, -450 + i * 300, 330, 270, 80, S, m, color="#64748b") for i, (t, m) in enumerate(TABS)]
    return {"name": name, "active": False, "components": [fill(), {"type": "Image", "color": "#0f172aee"}],
            "children": [text("Title", title, 0, 430, 1200, 90, 64)] + tabs + children +
                        [button("Close", "Close", 0, -440, 260, 90, S, hide, color="#4b5563")]}


def tile(path, name, label, x, y, currency, cost, goods, amount, handler, sprite):
    return {"name": name, "components": [rect(x, y, 300, 230), framed("#ffffff", "panel_dark"),
                                         {"type": "BuyableItem", "buyableItem": CURRENCY[currency],
                                          "costAmount": cost, "itemName": label, "buyableItemType": goods,
                                          "amountOfItems": amount},
                                         {"type": "Button", "onClick": [{"target": handler,
                                                                         "method": "PressedBuyableItem",
                                                                         "arg": {"ref": path}}]}],
            "children": [icon("Icon", sprite, 0, 40, 90), text("Name", label, 0, -35, 290, 50, 32),
                         icon("CostIcon", COIN if currency == "Coins" else DIAMOND, -50, -85, 40),
                         text("Cost", str(cost), 20, -85, 120, 44, 32)]}


def tiles(panel_name, handler, table, cols, sprite_of):
    out = []
    for i, (label, cur, cost, goods, amount) in enumerate(table):
        r, c = divmod(i, cols)
        n = "Tile%d" % i
        x = (c - (min(cols, len(table)) - 1) / 2) * 330
        y = 150 - r * 250
        out.append(tile("%s/%s/%s" % (S, panel_name, n), n, label, x, y, cur, cost, goods, amount, handler,
                        sprite_of(goods)))
    return out


def handler(name, kind, extra=None):
    comp = {"type": kind, "shopManager": S, "popupPanel": S + "/BuyPopup",
            "itemDisplayName": S + "/BuyPopup/ItemName", "confirmationText": S + "/BuyPopup/Confirmation",
            "buyButton": S + "/BuyPopup/Buy", "buySound": "sounds/buy.wav", "notEnoughText": S + "/NotEnoughPopup/Message",
            "notEnoughPopupPanel": S + "/NotEnoughPopup"}
    comp.update(extra or {})
    return {"name": name, "components": [comp]}


def build():
    goods_sprite = lambda g: HEART if g == 8 else COIN if g == 9 else "sprites/ui/shop.json#item_%d" % g
    counts = {}
    items_children = tiles("PanelShopItems", S + "/ItemsHandler", ITEM_TILES, 5, goods_sprite)
    for i, f in enumerate(ITEM_COUNT_FIELDS):
        items_children[i]["children"].append(text("YouHave", "0", 0, 95, 280, 36, 26, "#cbd5e1", REG))
        counts[f] = "%s/PanelShopItems/Tile%d/YouHave" % (S, i)
    items_handler = handler("ItemsHandler", "ItemsHandler", dict(counts))
    items_handler["components"][0]["onGreenArrowBought"] = []

    row = {"name": "ProductRow", "active": False,
           "components": [rect(0, 0, 300, 300), framed("#ffffff", "panel_dark"),
                          {"type": "ShopProduct", "priceText": S + "/PanelShopGem/ProductRow/Price",
                           "productText": S + "/PanelShopGem/ProductRow/Amount",
                           "productImage": S + "/PanelShopGem/ProductRow/Picture"},
                          {"type": "Button", "onClick": [{"target": S + "/PanelShopGem/ProductRow", "method": "OnBuy"}]}],
           "children": [{"name": "Picture", "components": [rect(0, 45, 150, 150), {"type": "Image", "color": "#ffffff"}]},
                        text("Amount", "0", 0, -65, 280, 50, 40), text("Price", "", 0, -115, 280, 40, 32, "#fde68a")]}
    gem_children = [
        {"name": "Holder", "components": [rect(0, -40, 940, 620), {"type": "GridLayoutGroup", "cellSize": [300, 300],
                                                                   "spacing": [20, 20], "columns": 3}]},
        row,
        {"name": "Indicator", "components": [rect(0, 0, 700, 300)],
         "children": [{"name": "Picture", "components": [rect(0, 50, 128, 128),
                                                         {"type": "Image", "sprite": "sprites/ui/shop.json#loading",
                                                          "color": "#ffffff"}]},
                      text("Text", "Loading...", 0, -70, 700, 70, 48)]},
    ]
    # The hearts refill counts down in TimeHealth; inert on a level's header (the shop's in-game flag).
    refill = {"type": "HealthHeartManager", "shopManager": S, "text": S + "/Header/TimeHealth",
              "heartAmount": S + "/Header/Hearts", "format": "mm\\:ss", "rewardMinutes": 30}
    header = {"name": "Header", "components": [rect(0, -60, 1920, 120, (0.5, 1)), refill], "children": [
        icon("HeartIcon", HEART, -860, 0, 64), text("Hearts", "5", -770, 0, 100, 70, 48, align=3),
        text("Slash", "/", -735, 0, 40, 70, 48), text("Max", "5", -700, 0, 60, 70, 48),
        text("TimeHealth", "", -640, 0, 140, 70, 32, "#cbd5e1", REG),
        button("PlusHearts", "+", -570, 0, 64, 64, S, "OpenShopHeartPanel", "#16a34a", size=44),
        icon("DiamondIcon", DIAMOND, -440, 0, 64), text("Diamonds", "10", -320, 0, 160, 70, 48, align=3),
        button("PlusDiamonds", "+", -210, 0, 64, 64, S, "OpenShopGemPanel", "#16a34a", size=44),
        icon("CoinIcon", COIN, -80, 0, 64), text("Coins", "0", 40, 0, 160, 70, 48, align=3),
        button("PlusCoins", "+", 150, 0, 64, 64, S, "OpenShopCoinsPanel", "#16a34a", size=44)]}
    # the header's hearts part: "3" then " / 5" in a level
    header["children"][2]["components"][1]["text"] = "/"

    def popup(name, children, h=420):
        return {"name": name, "active": False, "components": [fill(), {"type": "Image", "color": "#000000aa"}],
                "children": [{"name": "Box", "components": [rect(0, 0, 1000, h), framed("#ffffff", "panel_dark")]}]
                + children}

    buy_popup = popup("BuyPopup", [text("ItemName", "", 0, 130, 900, 70, 52),
                                   text("Confirmation", "", 0, 30, 900, 100, 34, font=REG),
                                   button("Buy", "Buy", 170, -110, 260, 96, S, "NotfiyShopClickedListeners", "#16a34a"),
                                   button("Cancel", "Cancel", -170, -110, 260, 96, S + "/CoinsHandler", "CancelBuy",
                                          "#4b5563")])
    # The buy button's action is set in code each time the popup opens: no content binding.
    buy_popup["children"][3]["components"][2]["onClick"] = []
    not_enough = popup("NotEnoughPopup", [text("Message", "Not enough! Get more in the shop.", 0, 40, 900, 100, 40),
                                          button("Ok", "OK", 0, -110, 260, 96, S + "/CoinsHandler", "AcceptNotEnough",
                                                 "#4b5563")])
    success = popup("SuccessPopup", [text("Message", "Thank you! Your diamonds are here.", 0, 40, 900, 100, 40),
                                     button("Ok", "OK", 0, -110, 260, 96, S, "CloseResultPopups", "#16a34a")])
    failure = popup("FailurePopup", [text("Message", "The purchase did not go through.", 0, 40, 900, 100, 40),
                                     button("Ok", "OK", 0, -110, 260, 96, S, "CloseResultPopups", "#4b5563")])

    # Free coins, a diamond and a heart for a video, three times a window; the label shows the uses left or,
    # used up, when the window ends.
    others = S + "/PanelShopOthers"
    offers = {"type": "OtherItemHandler", "shopManager": S, "videoCancelledPopup": S + "/VideoCancelledPopup",
              "noVideoAvaivaiblePopup": S + "/NoVideoPopup"}
    offer_tiles = []
    for i, (name, label, sprite, method, field) in enumerate(FREE_OFFERS):
        path = "%s/%s" % (others, name)
        offers["%sLeftText" % field] = path + "/Left"
        offers["free%sButton" % {"coins": "Coins", "diamonds": "Diamonds", "hearts": "Hearts"}[field]] = path + "/Watch"
        offer_tiles.append({"name": name, "components": [rect((i - 1) * 360, 60, 320, 420), framed("#ffffff", "panel_dark")],
                            "children": [icon("Icon", sprite, 0, 110, 110), text("Name", label, 0, 20, 300, 56, 38),
                                         text("UsesLabel", "Free uses", 0, -40, 300, 40, 28, "#cbd5e1", REG),
                                         text("Left", "3", 0, -85, 300, 50, 40, "#fde68a"),
                                         button("Watch", "Watch video", 0, -160, 280, 80, others, method, "#16a34a",
                                                size=30)]})
    others_panel = panel("PanelShopOthers", "Others", "HideShopOthersPanel", offer_tiles)
    others_panel["components"].append(offers)
    video_cancelled = popup("VideoCancelledPopup", [
        text("Message", "The video did not finish: no reward this time.", 0, 40, 900, 100, 36),
        button("Ok", "OK", 0, -110, 260, 96, others, "CloseVideoCancelledPopup", "#4b5563")])
    no_video = popup("NoVideoPopup", [
        text("Message", "No video right now. Try again later.", 0, 40, 900, 100, 36),
        button("Ok", "OK", 0, -110, 260, 96, others, "CloseNoVideoPopup", "#4b5563")])

    shop = {"type": "ShopManager", "hearts": S + "/Header/Hearts", "diamonds": S + "/Header/Diamonds",
            "coins": S + "/Header/Coins", "panelShopCoins": S + "/PanelShopCoins", "panelShopGem": S + "/PanelShopGem",
            "panelShopHeart": S + "/PanelShopHeart", "panelShopItems": S + "/PanelShopItems",
            "panelShopOthers": S + "/PanelShopOthers", "coinSound": "sounds/coin.wav",
            "slashHealth": S + "/Header/Slash", "maxHealth": S + "/Header/Max",
            "timeHealth": S + "/Header/TimeHealth", "shopManagerIsInGame": False, "header": S + "/Header",
            "onShopClicked": [], "onShopLeft": [],
            "shopProductTemplate": S + "/PanelShopGem/ProductRow", "diamondsProductHolder": S + "/PanelShopGem/Holder",
            "loadingIndicator": S + "/PanelShopGem/Indicator",
            "loadingIndicatorImage": S + "/PanelShopGem/Indicator/Picture",
            "loadingIndicatorText": S + "/PanelShopGem/Indicator/Text",
            "errorSprite": "sprites/ui/shop.json#no_internet", "loadingSprite": "sprites/ui/shop.json#loading",
            "inAppPurchaseSuccessPopup": S + "/SuccessPopup", "inAppPurchaseFailurePopup": S + "/FailurePopup"}
    for v in PACKS:
        shop["diamonds%dSprite" % v] = "sprites/ui/shop.json#pack_%d" % v

    root = {"name": S, "components": [{"type": "Canvas", "sortingOrder": 60},
                                      {"type": "CanvasScaler", "referenceResolution": [1920, 1080],
                                       "matchWidthOrHeight": 0.5}, shop],
            "children": [
                panel("PanelShopCoins", "Coins", "HideShopCoinsPanel",
                      tiles("PanelShopCoins", S + "/CoinsHandler", COINS_TILES, 3, goods_sprite)),
                panel("PanelShopGem", "Gems", "HideShopGemPanel", gem_children),
                panel("PanelShopHeart", "Hearts", "HideShopHeartPanel",
                      tiles("PanelShopHeart", S + "/HeartsHandler", HEART_TILES, 2, goods_sprite)),
                panel("PanelShopItems", "Items", "HideShopItemsPanel", items_children),
                others_panel,
                header,  # over the panels: a purchase shows in it at once
                handler("CoinsHandler", "CoinsItemHandler"), handler("HeartsHandler", "HeartItemsHandler"),
                items_handler, buy_popup, not_enough, success, failure, video_cancelled, no_video]}
    return {"comment": "generated by tools/gen_shop.py; edit the tables there", "root": root}


def diamond(c, cx, cy, r, light=(140, 230, 255), dark=(40, 120, 220)):
    for y in range(-r, r + 1):
        half = r - abs(y)
        for x in range(-half, half + 1):
            col = light if (x < 0) == (y < 0) else dark
            c.set(cx + x, cy + y, col)
    c.set(cx - r // 2, cy - r // 3, (255, 255, 255))


def disc(c, cx, cy, r, col):
    for y in range(-r, r + 1):
        for x in range(-r, r + 1):
            if x * x + y * y <= r * r:
                c.set(cx + x, cy + y, col)


def art():
    sheet = Sheet(32, 32, 8)
    # the six packs: more and bigger stones as the pack grows
    piles = [[(16, 16, 7)], [(12, 18, 6), (21, 15, 6)], [(9, 20, 5), (16, 12, 6), (23, 20, 5)],
             [(8, 22, 5), (16, 22, 5), (24, 22, 5), (12, 12, 5), (20, 12, 5)],
             [(6, 24, 4), (13, 24, 4), (20, 24, 4), (27, 24, 4), (9, 16, 4), (16, 16, 4), (23, 16, 4), (16, 8, 4)],
             [(5, 26, 3), (11, 26, 3), (17, 26, 3), (23, 26, 3), (28, 26, 3), (8, 20, 3), (14, 20, 3), (20, 20, 3),
              (26, 20, 3), (11, 14, 3), (17, 14, 3), (23, 14, 3), (14, 8, 3), (20, 8, 3), (17, 3, 2)]]
    for value, pile in zip(PACKS, piles):
        c = Canvas(32, 32)
        for cx, cy, r in pile:
            diamond(c, cx, cy, r)
        sheet.add("pack_%d" % value, c)
    # loading: a ring of dots, brighter towards the top
    c = Canvas(32, 32)
    import math
    for i in range(8):
        a = i * math.pi / 4
        g = 90 + i * 20
        disc(c, int(16 + 10 * math.sin(a)), int(16 - 10 * math.cos(a)), 2, (g, g, g))
    sheet.add("loading", c)
    # no internet: a grey cloud with a red cross
    c = Canvas(32, 32)
    for cx, cy, r in [(11, 18, 6), (18, 14, 7), (24, 19, 5)]:
        disc(c, cx, cy, r, (170, 180, 190))
    for i in range(-7, 8):
        for w in (0, 1):
            c.set(16 + i + w, 16 + i, (220, 40, 40))
            c.set(16 + i + w, 16 - i, (220, 40, 40))
    sheet.add("no_internet", c)
    # power-ups: a coloured token each with its own mark; the arrow
    colours = [(80, 200, 120), (240, 200, 60), (230, 80, 80), (90, 160, 250), (150, 110, 240), (240, 120, 40),
               (120, 220, 240), (250, 250, 250)]
    for i, col in enumerate(colours):
        c = Canvas(32, 32)
        disc(c, 16, 16, 13, (40, 40, 60))
        disc(c, 16, 16, 11, col)
        for k in range(-4, 5):  # a mark that differs per item: rotated bar
            dx, dy = [(k, 0), (0, k), (k, k), (k, -k)][i % 4]
            c.set(16 + dx, 16 + dy, (30, 30, 40))
            if i >= 4:
                c.set(16 + dx + 1, 16 + dy, (30, 30, 40))
        sheet.add("item_%d" % i, c)
    c = Canvas(32, 32)
    for x in range(5, 25):
        c.set(x, 16, (140, 90, 40))
        c.set(x, 17, (140, 90, 40))
    for k in range(6):
        c.set(25 + k // 2, 16 - 3 + k, (60, 200, 90))
        c.set(25 + k // 2, 17 + 3 - k, (60, 200, 90))
        c.set(25 - k, 14 + k // 3, (60, 200, 90))
    for k in range(4):
        c.set(4 + k, 13 + k, (60, 200, 90))
        c.set(4 + k, 20 - k, (60, 200, 90))
    sheet.add("item_10", c)
    sheet.save(os.path.join(ROOT, "content", "sprites", "ui", "shop.png"))


if __name__ == "__main__":
    art()
    with open(OUT, "w") as f:
        json.dump(build(), f, indent=1)
        f.write("\n")
