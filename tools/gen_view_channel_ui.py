#!/usr/bin/env python3
"""Writes src/view_channel.ui, the channel strip's Designer form.

The strip repeats one channel column eight times and one link header four
times; this script is the form's source. The .ui file is committed; rerun
this after editing it:

    python3 tools/gen_view_channel_ui.py

Given a folder, it writes the form there instead.
"""
import os

from uiform import esc, output_path, style, widget, write_form

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "view_channel.ui")

STRIP_STYLE = "QLabel{\n\tcolor: rgb(220,220, 220);\n}"
MAIN_BUTTON_STYLE = ("QToolButton{\n\tborder-radius:2px;\n\tpadding: 1px 2px 1px 2px;\n\tcolor: rgb(220,220,220);\n"
                     "\tborder: 1px solid rgb(220,220,220);\n\tbackground-color: rgb(92, 102, 126);\n}")
# The form's first pictures; refresh() replaces these sheets at once.
PHASE_STYLE = ("QPushButton{\n\tbackground-color: rgb(60, 60,60,0);\n\tborder-image: url(:/File/img/phase2.png);\n"
               "\tborder:1px solid rgb(176,226,255);\n}")
MUTE_STYLE = "QPushButton{\n\tborder-image: url(:/File/img/mute1.png);\n\tbackground-color: rgb(60, 60,60,0);\n}"

# Form texts of the channel buttons; translateUI() replaces them.
CHANNEL_TEXTS = ["前左全频 CH1", "前右全频 CH2", "后左全频 CH3", "后右全频 CH4",
                 "左低频 CH5", "右低频 CH6", "左超低 CH7", "右超低 CH8"]
# The four pair groups, CH1/CH2 .. CH7/CH8.
PAIR_GROUPS = ["widget_25", "widget_26", "widget_36", "widget_46"]

_names = {}


def unique(prefix):
    """Layout and spacer names: prefix_1, prefix_2, ... in the order they are built."""
    _names[prefix] = _names.get(prefix, 0) + 1
    return "%s_%d" % (prefix, _names[prefix])


def prop(name, value):
    return '<property name="%s">%s</property>' % (name, value)


def string(text, translated=True):
    return "<string%s>%s</string>" % ("" if translated else ' notr="true"', esc(text))


def font(size, bold=False):
    parts = "<family>Arial</family><pointsize>%d</pointsize>" % size
    if bold:
        parts += "<weight>75</weight><bold>true</bold>"
    return prop("font", "<font>%s</font>" % parts)


def size(name, w, h):
    return prop(name, "<size><width>%d</width><height>%d</height></size>" % (w, h))


PREFERRED = prop("sizePolicy", '<sizepolicy hsizetype="Preferred" vsizetype="Preferred">'
                 "<horstretch>0</horstretch><verstretch>0</verstretch></sizepolicy>")
CENTRED = prop("alignment", "<set>Qt::AlignCenter</set>")
PLAIN = prop("textFormat", "<enum>Qt::PlainText</enum>")


def spacer(width=40):
    return ('<spacer name="%s">' % unique("horizontalSpacer")
            + prop("orientation", "<enum>Qt::Horizontal</enum>")
            + '<property name="sizeHint" stdset="0"><size><width>%d</width><height>20</height></size></property>'
            % width + "</spacer>")


def layout(cls, prefix, children, stretch=None, props=()):
    s = '<layout class="%s" name="%s"' % (cls, unique(prefix))
    if stretch:
        s += ' stretch="%s"' % ",".join(str(x) for x in stretch)
    return s + ">" + "".join(props) + "".join("<item>%s</item>" % c for c in children) + "</layout>"


def hbox(children, stretch=None, props=()):
    return layout("QHBoxLayout", "horizontalLayout", children, stretch, props)


def vbox(children, stretch=None, props=()):
    return layout("QVBoxLayout", "verticalLayout", children, stretch, props)


def spacing(n):
    return prop("spacing", "<number>%d</number>" % n)


def margins(n):
    return "".join(prop(side + "Margin", "<number>%d</number>" % n) for side in ("left", "top", "right", "bottom"))


def combo(name, items):
    return widget("QComboBox", name, [font(9), PREFERRED],
                  "".join("<item>%s</item>" % prop("text", string(t)) for t in items))


def slider(name):
    return widget("QSlider", name, [PREFERRED, size("maximumSize", 30, 16777215), prop("maximum", "<number>80</number>"),
                                    prop("pageStep", "<number>1</number>"),
                                    prop("orientation", "<enum>Qt::Vertical</enum>")])


def square_button(name, sheet):
    return widget("QPushButton", name, [PREFERRED, size("minimumSize", 30, 30), size("maximumSize", 30, 30), style(sheet),
                                        prop("text", string("", translated=False))])


def entry(name):
    return widget("QLineEdit", name, [PREFERRED, size("minimumSize", 30, 25), size("maximumSize", 16777215, 25),
                                      CENTRED])


def centred(item):
    return hbox([spacer(), item, spacer()])


def column(top, slider_name, phase, mute, entry_name):
    """A channel's column: its button above the slider and the three cells."""
    cells = vbox([centred(phase) if phase else hbox([spacer()]), centred(mute),
                  hbox([spacer(), entry(entry_name), spacer()], stretch=[3, 5, 3])], stretch=[1, 1, 1])
    return vbox([top, hbox([slider(slider_name), cells], stretch=[1, 2])], stretch=[1, 5])


def channel_column(ch):
    n = ch + 1
    button = widget("QToolButton", "toolButton_CH%d" % n, [PREFERRED, font(10, True), style(""),
                                                           prop("text", string(CHANNEL_TEXTS[ch]))])
    return column(button, "verticalSlider_CH%d_Vol" % n, square_button("pushButton_CH%d_Phase" % n, PHASE_STYLE),
                  square_button("pushButton_CH%d_Mute" % n, MUTE_STYLE), "LineEdit_CH%d_Vol" % n)


def group(name, header, body):
    sheet = "QWidget#%s{\nborder:1px solid rgb(220,220,220);\nborder-radius:0px;\n}\n" % name
    return widget("QWidget", name, [style(sheet)], vbox([header, body], stretch=[1, 6], props=[margins(3)]))


def main_group():
    label = widget("QLabel", "label_Link_All_Link", [font(10), CENTRED, PLAIN, prop("text", string("整车联调："))])
    links = combo("comboBox_All_Link", ["关"] + ["以CH%d为基准" % n for n in range(1, 5)])
    header = hbox([label, links], stretch=[2, 3], props=[spacing(0)])
    title = widget("QToolButton", "toolButton_Main", [PREFERRED, font(10, True), style(MAIN_BUTTON_STYLE),
                                                      prop("text", string("主音量"))])
    body = hbox([spacer(), column(title, "verticalSlider_Main_Vol", None,
                                  square_button("pushButton_Main_Mute", MUTE_STYLE), "LineEdit_Main_Vol"), spacer()],
                stretch=[1, 5, 1])
    return group("widget_56", header, body)


def pair_group(pair):
    a, b = 2 * pair + 1, 2 * pair + 2
    label = widget("QLabel", "label_Link_CH%d_CH%d" % (a, b),
                   [font(9), CENTRED, PLAIN, prop("text", string("CH%d,CH%d 联调：" % (a, b)))])
    links = combo("comboBox_CH%d_CH%d_Link" % (a, b), ["关", "以CH%d为基准" % a, "以CH%d为基准" % b])
    header = hbox([spacer(), label, links, spacer()], stretch=[1, 2, 3, 1], props=[spacing(0)])
    body = hbox([channel_column(a - 1), channel_column(b - 1)], stretch=[1, 1])
    return group(PAIR_GROUPS[pair], header, body)


def build():
    strip = hbox([main_group()] + [pair_group(p) for p in range(4)], stretch=[1, 6, 6, 6, 6],
                 props=[spacing(3), margins(0)])
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            "<!-- Written by tools/gen_view_channel_ui.py; edit the script and rerun it. -->\n"
            '<ui version="4.0">\n<class>View_Channel</class>\n'
            '<widget class="QWidget" name="View_Channel">'
            + prop("geometry", "<rect><x>0</x><y>0</y><width>1012</width><height>249</height></rect>")
            + prop("windowTitle", string("Form", translated=False))
            + style(STRIP_STYLE)
            + strip
            + "</widget>\n<resources/>\n<connections/>\n</ui>\n")


if __name__ == "__main__":
    write_form(output_path(OUT), build())
