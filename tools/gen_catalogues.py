#!/usr/bin/env python3
"""Writes the two translation catalogues, resources/translations/ch.ts and en.ts.

Each entry is (context, Chinese source, English). Form texts live in their
form's class context, texts set by code in "QLabel". The Chinese catalogue
maps every source to itself except the few entries in CHINESE_ADJUSTED.
The .ts files are the committed sources; rerun this after editing the table:

    python3 tools/gen_catalogues.py

Given a folder, it writes the two catalogues there instead.
"""
import os
import sys
from xml.sax.saxutils import escape

FORMS = [
    ("MainWindow", [
        ("单位：ms", "Unit:ms"),
        ("单位：cm", "Unit:cm"),
        ("单位：inch", "Unit:inch"),
    ]),
    ("MenuTitle", [
        ("场景", "Sce"),
        ("恢复出厂设置", "RESET"),
        ("路由设置", "Route"),
        ("连接", "connect"),
        ("选项", "Opt"),
    ]),
    ("RouteSetting", [
        ("输入", "InPut"),
        ("输出", "OutPut"),
    ]),
    ("Upgrade", [
        ("开始升级", "Start"),
    ]),
    ("View_Gate", [
        ("噪声门开关：", "GateSW："),
        ("噪声门阀值：", "GateLevel："),
    ]),
    ("View_LCut", [
        ("高通滤波器", "HPF"),
        ("类型", "Type"),
        ("斜率", "Slope"),
        ("频率", "Freq"),
    ]),
    ("View_HCut", [
        ("低通滤波器", "LPF"),
        ("类型", "Type"),
        ("斜率", "Slope"),
        ("频率", "Freq"),
    ]),
    ("View_EQStaus", [
        ("全频模式", "Full Range"),
        ("参量EQ", "PEQ Mode"),
        ("直通EQ", "EQ Bypass"),
        ("重置EQ", "EQ RESET"),
    ]),
    ("View_GQF", [
        ("标号：", "Num："),
        ("频率(Hz)：", "Freq："),
        ("Q值：", "Q："),
        ("增益(dB)：", "Gain："),
        ("超低音", "Subwoofer"),
        ("低音", "Bass"),
        ("中低音", "Mid-Bass"),
        ("中音", "Mid-Range"),
        ("中高音", "Mid-High"),
        ("高音", "Treble"),
        ("超高音", "SuTre"),
    ]),
    ("View_Channel", [
        ("主音量", "Main"),
        ("整车联调：", "Front Link:"),
        ("关", "OFF"),
    ] + [("以CH%d为基准" % n, "Base on CH%d" % n) for n in range(1, 9)] + [
        ("前左全频 CH1", "FL Tweeter"),
        ("前右全频 CH2", "FR Tweeter"),
        ("后左全频 CH3", "FL Mid"),
        ("后右全频 CH4", "FR Mid"),
        ("左低频 CH5", "FL MidBass"),
        ("右低频 CH6", "FR MidBass"),
        ("左超低 CH7", "L SW"),
        ("右超低 CH8", "R SW"),
    ]),
]

# Texts set by code, in the order of the source list.
NO_ENGLISH = object()  # no English form exists: the English catalogue keeps the source
QLABEL = [
    ("\n你确定要退出系统？\n", "\nWhether to close this software?\n"),
] + [("CH%d" % n, "CH%d" % n) for n in range(1, 9)] + [
    ("CH1,CH2联调：", "CH1,CH2 Link："),
    ("CH3,CH4联调：", "CH3,CH4 Link："),
    ("CH5,CH6联调：", "CH5,CH6 Link："),
    ("CH7,CH8联调：", "CH7,CH8 Link："),
    ("Q值：", "Q："),
    ("USB接口已断开！", "The USB interface is disconnected!"),
    ("三分频", "Crossover"),
    ("中低音", "Mid-Bass"),
    ("中文", "Chinese"),
    ("中音", "Mid-Range"),
    ("中高音", "Mid-High"),
    ("主音量", "Main"),
] + [("以CH%d为基准" % n, "Base on CH%d" % n) for n in range(1, 9)] + [
    ("低通滤波器", "LPF"),
    ("低音", "Bass"),
    ("保存", "Save"),
    ("保存数据", "Save Data"),
    ("信息！", "Message!"),
    ("全频模式", "Full Range"),
    ("关", "OFF"),
    ("前右中低频 CH6", "FR Midbass"),
    ("前右中频 CH4", "FR Midrange"),
    ("前右高频 CH2", "FR Tweeter"),
    ("前左中低频 CH5", "FL  Midbass"),
    ("前左中频 CH3", "FL Midrange"),
    ("前左高频 CH1", "FL Tweeter"),
    ("升级成功，请重新启动！", "The upgrade is successful, please restart!"),
    ("升级文件", "File"),
    ("升级文件为空或无法读取", "The upgrade file is empty or cannot be read"),
    ("升级文件超过256KB", "The upgrade file is larger than 256 KB"),
    ("升级进度", "Progress"),
    ("单位：cm", "Unit:cm"),
    ("单位：inch", "Unit:inch"),
    ("单位：ms", "Unit:ms"),
    ("参数延时", "Parameter"),
    ("参量EQ", "PEQ Mode"),
    ("取消", "CANCEL"),
    ("右超低 CH8", "R Subwoofer"),
    ("噪声门", "Gate"),
    ("噪声门开关：", "GateSW："),
    ("噪声门阀值：", "GateLevel："),
    ("固件升级", "Firmware Upgrade"),
    ("图示EQ", "GEQ Mode"),
    ("图示延时", "Graphic"),
    ("场景", "Sce"),
    ("增益(dB)：", "Gain："),
    ("宁克", "Linkwitz"),
    ("完成", "success"),
    ("完成！", "Done!"),
    ("导入", "Import"),
    ("导出", "Export"),
    ("左超低 CH7", "L Subwoofer"),
    ("巴特沃斯", "ButterWorth"),
    ("开始升级", "Start"),
    ("恢复出厂设置", "RESET"),
    ("恢复出厂设置！", "reset!"),
    ("打开数据", "Open Data"),
    ("提示！", "Warning!"),
    ("数据下载中，请稍等！", "Please wait while the data is downloaded!"),
    ("数据下载完成", "Data download completed"),
    ("数据保存完成!", "The data is saved!"),
    ("数据出错", "Data error"),
    ("数据导出中，请稍等！", "Data export, please wait..."),
    ("数据更新中，请不要断开连接！", "Please do not disconnect during data update!"),
    ("数据更新完成", "Updata finish"),
    ("整机导入", "Whole machine import"),
    ("整机导出", "Export of complete machine"),
    ("整机模式导入完成", "Complete machine mode import"),
    ("整车联调：", "Front Link:"),
    ("斜率", "Slope"),
    ("断开", "Disconnect"),
    ("是否恢复出厂设置？", "Whether to restore factory settings!"),
    ("标号：", "Num："),
    ("标题", "Title"),
    ("标题！", "Title!"),
    ("模式%1", "Mode%1"),
    ("模式保存完成！", "Mode save completed!"),
    ("模式调用中，请稍等！", "Please wait while the mode is called!"),
    ("模式调用完成！", "The mode call is complete!"),
    ("正在升级", "upgrading"),
    ("正在恢复出厂设置，请稍等！", "Restoring factory settings, please wait!"),
    ("正在连接中", "Connecting"),
    ("直通EQ", "EQ Bypass"),
    ("确定", "OK"),
    ("类型", "Type"),
    ("系统", "System"),
    ("网络连接超时，请检查你的网络连接！", "Network connection timed out, please check your network connection!"),
    ("英文", "English"),
    ("设备未响应，请检查相应的接口！", "The device does not respond, please check the corresponding interface!"),
    ("语言", "Language"),
    ("请先断开连接", "Please Disconnect!"),
    ("请检查当前设备是否配套！", NO_ENGLISH),
    ("请连接到USB之后重试！", "Please try again after connecting to USB!"),
    ("请连接到设备", "Please connect to the device first"),
    ("请选择更新文件", "Please select update file"),
    ("调用", "Load"),
    ("贝塞尔", "Bessel"),
    ("超低音", "Subwoofer"),
    ("超高音", "SuTre"),
    ("路由设置", "Route"),
    ("输入", "InPut"),
    ("输出", "OutPut"),
    ("连接", "connect"),
    ("连接断开", "Disconnect"),
    ("选项", "Opt"),
    ("重置EQ", "EQ RESET"),
    ("错误", "error"),
    ("错误文本", "Error text"),
    ("错误！", "Error!"),
    ("频率", "Freq"),
    ("频率(Hz)：", "Freq："),
    ("高通滤波器", "HPF"),
    ("高音", "Treble"),
]

# The Chinese catalogue's own wording for a few code texts.
CHINESE_ADJUSTED = {
    "数据保存完成!": "数据保存完成！",
    "请先断开连接": "请先断开连接！",
    "请连接到USB之后重试！": "请连接到USB之后重试!",
    "请连接到设备": "请先连接到设备",
}


def contexts():
    return [("QLabel", QLABEL)] + FORMS


def write(path, language, pick):
    out = ['<?xml version="1.0" encoding="utf-8"?>',
           "<!-- Written by tools/gen_catalogues.py; edit the script and rerun it. -->", "<!DOCTYPE TS>",
           '<TS version="2.1" language="%s" sourcelanguage="zh_CN">' % language]
    for name, entries in contexts():
        out.append("<context>")
        out.append("    <name>%s</name>" % name)
        for source, english in entries:
            out.append("    <message>")
            out.append("        <source>%s</source>" % escape(source))
            out.append("        <translation>%s</translation>" % escape(pick(name, source, english)))
            out.append("    </message>")
        out.append("</context>")
    out.append("</TS>")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


def main():
    for name, entries in contexts():
        sources = [s for s, _ in entries]
        assert len(sources) == len(set(sources)), name
    if len(sys.argv) > 2:
        sys.exit("usage: %s [OUTPUT_FOLDER]" % sys.argv[0])
    here = os.path.dirname(os.path.abspath(__file__))
    ts_dir = sys.argv[1] if len(sys.argv) == 2 else os.path.join(here, "..", "resources", "translations")
    write(os.path.join(ts_dir, "en.ts"), "en_US",
          lambda ctx, src, en: src if en is NO_ENGLISH else en)
    write(os.path.join(ts_dir, "ch.ts"), "zh_CN",
          lambda ctx, src, en: CHINESE_ADJUSTED.get(src, src) if ctx == "QLabel" else src)


if __name__ == "__main__":
    main()
