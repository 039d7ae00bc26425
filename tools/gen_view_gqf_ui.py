#!/usr/bin/env python3
"""Writes src/view_gqf.ui, the band editor's Designer form.

The form holds 31 band columns of six rows each (title, Q, gain, slider,
frequency, pass box) beside a header column, under a row of seven group
labels; too many widgets to keep by hand, so this script is its source. The
.ui file is committed; rerun this after editing it:

    python3 tools/gen_view_gqf_ui.py

Given a folder, it writes the form there instead.
"""
import os

from uiform import esc, layout, output_path, style, widget, write_form

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "view_gqf.ui")

BANDS = 31

CONTENTS_STYLE = """QWidget#scrollAreaWidgetContents{
background-color: rgb(50, 55, 63, 255);
color: rgb(255, 255, 255);
}
QLabel{
border: 0px solid rgb(220,220,220);
color: rgb(220, 220, 220);
}
QCheckBox::indicator{
width: 20px;
height: 20px;
}
QCheckBox::indicator:unchecked{
border-image: url(:/File/img/unselect.png);
}
QCheckBox::indicator:checked{
border-image: url(:/File/img/select.png);
}"""

# The group labels above the columns: name, text, background, stretch (= bands).
GROUPS = [
    ("label_1", "超低音", "rgb(227, 185, 185)", 6),
    ("label_2", "低音", "rgb(200, 159, 141)", 4),
    ("label_3", "中低音", "rgb(204, 189, 167)", 4),
    ("label_4", "中音", "rgb(156, 190, 156)", 7),
    ("label_5", "中高音", "rgb(170, 206, 181)", 5),
    ("label_6", "高音", "rgb(147, 181, 169)", 3),
    ("label_7", "超高音", "rgb(139, 139, 192)", 2),
]

# Names of each band's column layout and of the widget that holds its pass box, band 1 first.
COLUMN_LAYOUTS = (["verticalLayout_18"] + ["verticalLayout_%d" % n for n in range(2, 8)]
                  + ["verticalLayout_9", "verticalLayout_10"]
                  + ["verticalLayout_%d" % n for n in range(13, 18)]
                  + ["verticalLayout_%d" % n for n in range(20, 27)]
                  + ["verticalLayout_%d" % n for n in range(28, 33)]
                  + ["verticalLayout_41", "verticalLayout_35", "verticalLayout_36",
                     "verticalLayout_38", "verticalLayout_39"])
ROW_WIDGETS = (["widget_18"] + ["widget_%d" % n for n in range(2, 8)]
               + ["widget_10", "widget_11"]
               + ["widget_%d" % n for n in range(13, 18)]
               + ["widget_%d" % n for n in range(20, 27)]
               + ["widget_%d" % n for n in range(28, 33)]
               + ["widget_43", "widget_35", "widget_36", "widget_38", "widget_39"])
# Bands whose pass box sits a little further right.
WIDE_LEFT = {10, 22, 30}

CENTRE = '<property name="alignment"><set>Qt::AlignCenter</set></property>'
PREFERRED = ('<property name="sizePolicy"><sizepolicy hsizetype="Preferred" vsizetype="Preferred">'
             '<horstretch>0</horstretch><verstretch>0</verstretch></sizepolicy></property>')


def font(family, size, normal=False):
    parts = "<family>%s</family><pointsize>%d</pointsize>" % (family, size)
    if normal:
        parts += "<weight>50</weight><bold>false</bold>"
    return '<property name="font"><font>%s</font></property>' % parts


def size_prop(name, w, h):
    return '<property name="%s"><size><width>%d</width><height>%d</height></size></property>' % (name, w, h)


def number(name, n):
    return '<property name="%s"><number>%d</number></property>' % (name, n)


def margins(left=None, top=None, right=None, bottom=None):
    return "".join(number(side + "Margin", value)
                   for side, value in (("left", left), ("top", top), ("right", right), ("bottom", bottom))
                   if value is not None)


def text(value, translated=True):
    notr = "" if translated else ' notr="true"'
    return '<property name="text"><string%s>%s</string></property>' % (notr, esc(value))


def spacer(name, orientation, w, h):
    return ('<spacer name="%s"><property name="orientation"><enum>Qt::%s</enum></property>'
            '<property name="sizeHint" stdset="0"><size><width>%d</width><height>%d</height></size></property>'
            '</spacer>' % (name, orientation, w, h))


def group_header():
    labels = [widget("QLabel", name, [style("background-color: %s;\ncolor: rgb(0, 0, 0);" % colour), text(t), CENTRE])
              for name, t, colour, _ in GROUPS]
    return widget("QWidget", "widget_Mode", [],
                  layout("QHBoxLayout", "horizontalLayout", [number("spacing", 0), margins(0, 0, 0, 0)], labels,
                         stretch=[g[3] for g in GROUPS]))


def header_column():
    def head(name, t, extra=()):
        return widget("QLabel", name, [font("Arial", 9, normal=True)] + list(extra) + [style(""), text(t), CENTRE])

    children = [
        head("label", "标号：", [size_prop("minimumSize", 0, 17)]),
        head("label_998", "Q值："),
        head("label_999", "增益(dB)："),
        spacer("verticalSpacer", "Vertical", 20, 40),
        head("label_1000", "频率(Hz)："),
        widget("QWidget", "widget_41", [],
               layout("QHBoxLayout", "horizontalLayout_40", [number("spacing", 0), margins(0, 0, 0)],
                      [spacer("horizontalSpacer", "Horizontal", 6, 23)])),
    ]
    return widget("QWidget", "widget_9", [],
                  layout("QVBoxLayout", "verticalLayout", [margins(0, 0, 0, 0)], children, stretch=[1, 1, 1, 6, 1, 1]))


# The frequency fields give the text the room of the line edit's own inner
# margins (2 px each side), so five digits fit in a column at the window's
# default size; the text still stays inside the 1-px border.
FREQ_STYLE = "padding: 0px -2px;"


def entry(name, size, extra=()):
    return widget("QLineEdit", name,
                  [PREFERRED, size_prop("minimumSize", 20, 0), font("Arial", size)] + list(extra) + [CENTRE])


def band_column(n):
    title = widget("QLabel", "label_Title_%d" % n,
                   [size_prop("minimumSize", 0, 17), font("Arial", 9), style("color:#D0D0D0;"),
                    text(str(n), translated=False), CENTRE])
    slider = widget("QSlider", "Slider__Gain_%d" % n, [
        PREFERRED, number("maximum", 240), number("singleStep", 1), number("pageStep", 1), number("value", 120),
        '<property name="orientation"><enum>Qt::Vertical</enum></property>',
        '<property name="tickPosition"><enum>QSlider::TicksBothSides</enum></property>',
    ])
    box = widget("QCheckBox", "checkBox_staus_%d" % n,
                 [PREFERRED, size_prop("minimumSize", 20, 20), size_prop("maximumSize", 20, 20),
                  '<property name="text"><string notr="true"></string></property>'])
    left = 9 if n in WIDE_LEFT else 7
    pass_row = widget("QWidget", ROW_WIDGETS[n - 1], [],
                      layout("QHBoxLayout", "horizontalLayout_%d" % (40 + n), [number("spacing", 0), margins(0, 0, 0)],
                             [spacer("horizontalSpacer_%d" % (2 * n), "Horizontal", left, 20), box,
                              spacer("horizontalSpacer_%d" % (2 * n + 1), "Horizontal", 6, 20)],
                             stretch=[1, 2, 1]))
    rows = [title, entry("lineEdit_QValue_%d" % n, 8), entry("lineEdit_Gain_%d" % n, 8), slider,
            entry("lineEdit_Freq_%d" % n, 7, [style(FREQ_STYLE)]), pass_row]
    return layout("QVBoxLayout", COLUMN_LAYOUTS[n - 1], [number("spacing", 6)], rows, stretch=[1, 1, 1, 6, 1, 1])


def build():
    assert len(COLUMN_LAYOUTS) == BANDS and len(ROW_WIDGETS) == BANDS
    columns = widget("QWidget", "widget_8", [],
                     layout("QHBoxLayout", "horizontalLayout_8", [number("spacing", 0), margins(0, 0, 0, 0)],
                            [header_column()] + [band_column(n) for n in range(1, BANDS + 1)]))
    contents = widget("QWidget", "scrollAreaWidgetContents", [
        '<property name="geometry"><rect><x>0</x><y>0</y><width>1035</width><height>322</height></rect></property>',
        style(CONTENTS_STYLE),
    ], layout("QVBoxLayout", "verticalLayout_8", [margins(0, 0, 0, 0)], [group_header(), columns], stretch=[1, 12]))
    scroll = widget("QScrollArea", "scrollArea", ['<property name="widgetResizable"><bool>true</bool></property>'],
                    contents)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!-- Written by tools/gen_view_gqf_ui.py; edit the script and rerun it. -->\n'
            '<ui version="4.0">\n<class>View_GQF</class>\n'
            '<widget class="QWidget" name="View_GQF">'
            '<property name="geometry"><rect><x>0</x><y>0</y><width>1043</width><height>330</height></rect></property>'
            '<property name="windowTitle"><string>Form</string></property>'
            + layout("QVBoxLayout", "verticalLayout_11", [number("spacing", 3), margins(3, 3, 3, 3)], [scroll])
            + "</widget>\n<resources/>\n<connections/>\n</ui>\n")


if __name__ == "__main__":
    write_form(output_path(OUT), build())
