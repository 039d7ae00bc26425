"""Pieces shared by the scripts that write Designer forms (tools/gen_*_ui.py).

Each script builds its form as one string of XML elements with these helpers
and hands it to write_form(), which lays it out one element per line.
"""
import os
import sys
import xml.dom.minidom


def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def style(text):
    """A style sheet property; style sheets are never translated."""
    return '<property name="styleSheet"><string notr="true">%s</string></property>' % esc(text)


def widget(cls, name, props, inner=""):
    native = ' native="true"' if cls == "QWidget" else ""
    return '<widget class="%s" name="%s"%s>%s%s</widget>' % (cls, name, native, "".join(props), inner)


def layout(cls, name, props, children, stretch=None):
    s = '<layout class="%s" name="%s"' % (cls, name)
    if stretch:
        s += ' stretch="%s"' % ",".join(str(x) for x in stretch)
    return s + ">" + "".join(props) + "".join("<item>%s</item>" % c for c in children) + "</layout>"


def pretty(form):
    """Breaks the form into one element per line, indented, so diffs stay readable.

    The form's first two lines (the XML declaration and a comment) are kept as they are.
    """
    head, body = form.split("\n", 1)
    comment, body = body.split("\n", 1)
    dom = xml.dom.minidom.parseString(body.encode("utf-8"))
    lines = [l for l in dom.documentElement.toprettyxml(indent=" ").split("\n") if l.strip()]
    return "\n".join([head, comment] + lines) + "\n"


def write_form(path, form):
    with open(path, "w", encoding="utf-8") as f:
        f.write(pretty(form))


def output_path(default):
    """Where a script writes its form: `default`, or, when the script was given
    a folder as its one argument, the file of the same name in that folder."""
    if len(sys.argv) > 2:
        sys.exit("usage: %s [OUTPUT_FOLDER]" % sys.argv[0])
    if len(sys.argv) == 2:
        return os.path.join(sys.argv[1], os.path.basename(default))
    return default
