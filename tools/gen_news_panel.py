"""The menu's news: the news panel's body (unread count, the row template, the list and the detail view) and the
news button's badge and NewsManager. Imported by tools/gen_menu.py, which passes its UI helpers in."""

PANEL = "Panels/panelNews"
ROWS = PANEL + "/Content/List/Items"
BUTTON = "MenuCanvas/MenuContent/NewsButton"


def news_panel(ui):
    """panelNews, filled: PanelNewsHandler copies Content/List/Items/RowTemplate once per item. The list is a
    clipped scroll view: more items than its frame holds are dragged into view."""
    text, button, rect, framed = ui["text"], ui["button"], ui["rect"], ui["framed"]
    row = {"name": "RowTemplate", "active": False,
           "components": [rect(0, 0, 1280, 120), framed("#334155"),
                          {"type": "NewsListItem", "title": ROWS + "/RowTemplate/Title",
                           "content": ROWS + "/RowTemplate/Text",
                           "button": ROWS + "/RowTemplate/ReadButton",
                           "unreadMark": ROWS + "/RowTemplate/New"}],
           "children": [text("Title", "", -170, 28, 860, 44, 34, "#fde68a", align=3),
                        text("Text", "", -170, -26, 860, 56, 24, "#e2e8f0", align=3),
                        text("New", "New", 370, 25, 120, 50, 30, "#f87171"),
                        button("ReadButton", "Read", 530, 0, 180, 90, None, None, "#2563eb", size=34)]}
    # The rows stack from the list's top edge; the column grows with them.
    items = {"name": "Items", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
         "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
        {"type": "VerticalLayoutGroup", "spacing": 15, "childAlignment": 1, "fitToContent": True}],
        "children": [row]}
    detail = {"name": "Detail", "active": False,
              "components": [rect(0, 0, 1320, 560), framed("#1e293b", "panel_dark"),
                             {"type": "PanelNewsContentDetail", "title": PANEL + "/Content/Detail/Title",
                              "content": PANEL + "/Content/Detail/Text"}],
              "children": [text("Title", "", 0, 200, 1200, 80, 52, "#fde68a"),
                           text("Text", "", 0, 20, 1200, 240, 32, "#ffffff"),
                           button("CloseButton", "Close", 0, -200, 260, 100, PANEL + "/Content/Detail", "Close",
                                  "#4b5563")]}
    body = [text("UnreadLabel", "Unread:", 460, 250, 200, 50, 34, "#e2e8f0", align=5),
            text("UnreadText", "0", 600, 250, 80, 50, 34, "#f87171", align=3),
            {"name": "List", "components": [rect(0, -20, 1320, 460), {"type": "RectMask2D"},
                                            # clear, but it takes the drags that start between rows
                                            {"type": "Image", "color": "#00000000"},
                                            {"type": "ScrollRect", "content": ROWS, "horizontal": False,
                                             "vertical": True, "movementType": 2}],
             "children": [items]},
            detail]
    p = ui["panel"]("panelNews", "News", "HideMessagesPanel", body, w=1400, h=900)
    p["components"].append({"type": "PanelNewsHandler", "unreadText": PANEL + "/Content/UnreadText",
                            "rowTemplate": ROWS + "/RowTemplate", "list": ROWS,
                            "detail": PANEL + "/Content/Detail", "rowHeight": 135})
    return p


def wire_news_button(objects, ui):
    """The menu's news button: NewsManager on it, its badge, and a click that shows panelNews."""
    def find(o, name):
        if o.get("name") == name:
            return o
        for c in o.get("children", []):
            f = find(c, name)
            if f:
                return f
        return None
    for o in objects:
        b = find(o, "NewsButton")
        if b:
            break
    b["components"][2]["onClick"] = [{"target": BUTTON, "method": "OpenNewsPanel"}]
    b["components"].append({"type": "NewsManager", "buttonForNewsPanel": BUTTON, "badge": BUTTON + "/Badge",
                            "badgeText": BUTTON + "/Badge/Text", "panelNews": PANEL})
    b["children"].append({"name": "Badge", "active": False,
                          "components": [ui["rect"](52, 52, 56, 56), ui["framed"]("#dc2626")],
                          "children": [ui["text"]("Text", "0", 0, 0, 56, 56, 32)]})
