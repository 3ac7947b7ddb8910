#!/usr/bin/env python3
"""Checks that includes point down the layers: python3 include_rules.py <source root>.

Each rule names the folders (or files) whose sources it reads and the include paths they may not name (or
the only ones they may). Add a rule to RULES; `--self-test` shows that every rule catches a break.
"""
import os
import re
import sys
import tempfile

# Engines and models: they know no window, skin or shell; they reach their windows only through ports.
ENGINES = ["audio/", "dsp/", "telqua/engine/", "voiceadjust/engine/", "encoder/", "pcmconvert/", "mp3kit/", "imaging/",
           "clips/"]
WINDOWS = ["skin/", "shell/", "pages/", "pagebase/", "production/", "programupdate/", "pictureview/", "telqua/window/",
           "voiceadjust/window/"]
# The window system: engines report through a returned status or a callback and the caller shows it.
WINDOW_SYSTEM = ["platform/user/", "platform/afx/", "platform/controls/", "platform/display/", "platform/Platform.h",
                 "common/PrivateNotify.h"]
# Pictures meet the screen and the clipboard: imaging may paint, copy and load its bitmaps.
IMAGING_SCREEN = ["platform/user/Clipboard.h", "platform/user/Input.h", "platform/user/Paint.h",
                  "platform/user/SysParams.h", "platform/user/UserConstants.h", "platform/afx/Resources.h"]
# What builds into libTelqua and libBrevix: engine, window and exports.
LIBRARIES = ["telqua/", "voiceadjust/"]
# The main window's folder: the top floor, which nothing of the product includes.
MAIN_WINDOW = "shell/"
# The program's folders that no rule reads as product: tests and tools may reach any floor.
NOT_PRODUCT = ["tests", "bench", "fuzz", "tools"]
# What the program is made of beyond the engines and libraries: its state, services and windows.
PROGRAM = ["program/", "util/", "webdata/", "online/", "pagebase/", "programupdate/", "pictureview/", "pages/",
           "production/", "mixsession/", "shell/"]
# The window layer (libplatform.so), which the program and both libraries share, and the layer's
# libraries above it that only the program loads.
PLATFORM_CORE = ["platform/base/", "platform/user/", "platform/gdi/", "platform/display/", "platform/controls/",
                 "platform/afx/", "platform/media/", "platform/shell/", "platform/Platform.h"]
PLATFORM_UPPER = ["platform/inet/", "platform/speech/"]
# Everything that builds into libTelqua and libBrevix, the skin kit and its imaging included.
LIBRARY_PARTS = LIBRARIES + ["dsp/", "skin/", "imaging/"]

# name, folders read, "only" (allowed prefixes) or "not" (forbidden prefixes), files exempt, "allow"
# (include paths that pass a "not")
RULES = [
    {"name": "platform/ knows nothing of the product",
     "folders": ["platform/"], "only": ["platform/"]},
    {"name": "common/ holds shared numbers over the platform only",
     "folders": ["common/"], "only": ["common/", "platform/"]},
    # The update's moves run at a start whatever mix of files an update that was stopped left, so
    # they use no library of the program folder, the window layer among them.
    {"name": "the update's moves know only themselves and the names of the lock and the archive",
     "folders": ["updater/moves/"], "only": ["updater/moves/", "common/ProgramLock.h", "common/UpdateArchive.h"]},
    # It builds in the layer's carrying of native names, which needs libc only, to tell a folder whose
    # path the program cannot hold.
    {"name": "Orvane's start knows only the update's moves, the carrying of names and the program's entry",
     "folders": ["shell/start/"], "only": ["shell/start/", "updater/moves/", "platform/base/CarriedBytes.h"]},
    {"name": "dsp/ knows only itself and the platform",
     "folders": ["dsp/"], "only": ["dsp/", "platform/"]},
    # A library's exports file (beside its engine/ and window/) assembles the two, so it may name both.
    {"name": "engines know no window, skin or shell",
     "folders": ENGINES, "not": WINDOWS},
    # The recording mixer's change notices arrive at a hidden window of its own (the device's only way).
    {"name": "engines know no window system",
     "folders": [f for f in ENGINES if f != "imaging/"], "not": WINDOW_SYSTEM,
     "exempt": ["audio/MixerInputControl.cpp"]},
    {"name": "imaging knows no window system beyond painting and the clipboard",
     "folders": ["imaging/"], "not": WINDOW_SYSTEM, "allow": IMAGING_SCREEN},
    {"name": "imaging shows no box",
     "folders": ["imaging/"], "not": ["platform/user/MessageBox.h", "platform/user/User.h", "platform/afx/Afx.h",
                                      "platform/afx/Dialog.h", "platform/Platform.h"]},
    {"name": "the libraries know no program",
     "folders": LIBRARIES, "not": PROGRAM},
    # The page base lives below both: it gives the editing windows the pages' look.
    {"name": "production names no page",
     "folders": ["production/"], "not": ["pages/"]},
    # The kit takes its resource ids from resources/skin/, never from a program's ids header.
    {"name": "the skin kit knows no program",
     "folders": ["skin/"], "not": PROGRAM + ["telqua/window/", "telqua/engine/", "voiceadjust/", "updater/",
                                            "resources/Orvane/", "resources/Telqua/", "resources/Brevix/",
                                            "resources/Pelluck/"]},
    # The kit's own layers: paint/ lies below controls/ and windows/; a control may use a window's
    # piece (the button's drop-down menu), a window never uses a control.
    {"name": "skin/paint is the kit's bottom layer",
     "folders": ["skin/paint/"], "not": ["skin/controls/", "skin/windows/"]},
    {"name": "skin/windows does not include skin/controls",
     "folders": ["skin/windows/"], "not": ["skin/controls/"]},
    # The network and speech are libraries of their own over the window layer, so that a library that
    # needs windows and drawing loads neither.
    {"name": "the window layer knows no network or speech",
     "folders": PLATFORM_CORE, "not": PLATFORM_UPPER},
    {"name": "the libraries use no network or speech",
     "folders": LIBRARY_PARTS, "not": PLATFORM_UPPER},
    # The display registers a driver table with the window manager, which never names the display.
    {"name": "platform/user does not include platform/display",
     "folders": ["platform/user/"], "not": ["platform/display/"]},
    # The composition runs and is tested without windows; the editing page drives it through its port.
    {"name": "the production model knows no window",
     "folders": ["production/model/"],
     "not": ["skin/", "pages/", "production/waveview/", "production/display/", "telqua/window/", "voiceadjust/window/",
             "platform/user/", "platform/gdi/", "platform/controls/", "platform/afx/", "platform/display/"]},
    # Pages talk through the message hub and the ports; a page file names no other page class
    # (headers named *Page.h, or *Dlg.h for a page that keeps its dialog's name), only its own and
    # the page base (a header whose name holds "Base").
    {"name": "pages do not include each other",
     "folders": ["pages/"], "pages": True},
    # The main window sits on top: what lies below reaches it through the ports and the state in
    # program/. Every folder of the product with its CMakeLists.txt is read, whatever its name.
    {"name": "nothing outside the main window's folder includes it",
     "folders": "product", "skip": [MAIN_WINDOW], "not": [MAIN_WINDOW]},
    # A main-window class is one that a header in shell/app/ defines.
    {"name": "pages name no main-window class",
     "folders": ["pages/"], "names_of": "shell/app/"},
    # The main window's pop-ups and their pointers live beside it; program/ lies below and reaches
    # them through its ports.
    {"name": "program/ names no main-window class",
     "folders": ["program/"], "names_of": "shell/app/"},
    {"name": "program/ includes no page, production window or shell/app",
     "folders": ["program/"],
     "not": ["pages/", "production/windows/", "production/display/", "production/waveview/", "shell/app/"]},
    # What program/ uses lies below it: a folder whose files include program/ sits above it, however
    # it is named.
    {"name": "program/ includes no folder that includes program/",
     "folders": ["program/"], "above": "program/"},
    # Services below the program's state: settings files and text, and what the server sends.
    {"name": "util/ knows only itself and the platform",
     "folders": ["util/"], "only": ["util/", "platform/"]},
    {"name": "webdata/ knows only itself and the platform",
     "folders": ["webdata/"], "only": ["webdata/", "platform/"]},
    # The server's services use the program's state and post to windows; they know none.
    {"name": "online/ knows no window",
     "folders": ["online/"], "not": WINDOWS},
    # The update and picture windows sit beside the pages: the main window and the pages open them
    # through the ports in program/.
    {"name": "the update and picture windows include no main window, page or production",
     "folders": ["programupdate/", "pictureview/"],
     "not": ["shell/", "pages/", "pagebase/", "production/", "telqua/", "voiceadjust/"]},
    {"name": "the page base includes no main window, page, production or window beside them",
     "folders": ["pagebase/"], "not": ["shell/", "pages/", "production/", "programupdate/", "pictureview/"]},
    # The mix session decides and builds without windows; the pages and the main window use it.
    {"name": "the mix session knows no window, page, shell or production",
     "folders": ["mixsession/"],
     "not": ["platform/user/", "platform/afx/", "platform/controls/", "platform/display/", "skin/", "pages/",
             "shell/", "pagebase/", "programupdate/", "pictureview/", "online/", "production/", "telqua/window/",
             "voiceadjust/window/", "common/PrivateNotify.h"]},
]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
CLASS_DEFINITION = re.compile(r"^\s*(?:class|struct)\s+(?:\w+\s+)?([A-Za-z_]\w*)\s*(?:final\s*)?[:{]")
SOURCE = re.compile(r"\.(h|hpp|c|cc|cpp)$")


def resolve(root, path, name):
    """The include as a path from the root: a name without a folder is beside the file."""
    if "/" in name and os.path.exists(os.path.join(root, name)):
        return name
    beside = os.path.normpath(os.path.join(os.path.dirname(path), name))
    return beside if os.path.exists(os.path.join(root, beside)) else name


def stem(path):
    return os.path.splitext(os.path.basename(path))[0]


def breaks(rule, path, target, above=frozenset()):
    if target in rule.get("allow", []):
        return False
    if os.path.dirname(target) + "/" in above:
        return True
    if any(target.startswith(p) for p in rule.get("not", [])):
        return True
    if "only" in rule and not any(target.startswith(p) for p in rule["only"]):
        return True
    if rule.get("pages") and target.startswith("pages/") and stem(target).endswith(("Page", "Dlg")):
        return "Base" not in stem(target) and not stem(path).startswith(stem(target))
    return False


def sources(root, folder):
    top = os.path.join(root, folder)
    if os.path.isfile(top):
        yield folder
        return
    for base, _, files in os.walk(top):
        for f in sorted(files):
            if SOURCE.search(f):
                yield os.path.relpath(os.path.join(base, f), root).replace(os.sep, "/")


def defined_classes(root, folder):
    """The classes and structs the headers of the folder define (not those they only declare)."""
    names = set()
    for path in sources(root, folder):
        if path.endswith((".h", ".hpp")):
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                names.update(m.group(1) for m in map(CLASS_DEFINITION.match, f) if m)
    return names


def named(line, names):
    """The first of the names the line's code (not its comment or include) uses, or None."""
    if INCLUDE.match(line):
        return None
    words = set(re.findall(r"[A-Za-z_]\w*", line.split("//", 1)[0]))
    return next((n for n in sorted(names) if n in words), None)


def product_folders(root):
    """The top folders of the product: each with its CMakeLists.txt, tests and tools aside."""
    return [f"{d}/" for d in sorted(os.listdir(root))
            if d not in NOT_PRODUCT and os.path.isfile(os.path.join(root, d, "CMakeLists.txt"))]


def folders_including(root, layer):
    """The folders (besides the layer's own) with a file that includes something of the layer."""
    found = set()
    for top in product_folders(root):
        for path in sources(root, top):
            folder = os.path.dirname(path) + "/"
            if not folder.startswith(layer) and any(t.startswith(layer) for _, t in includes(root, path)):
                found.add(folder)
    return found


def includes(root, path):
    """(line number, include path from the root) of each include of the file."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, resolve(root, path, m.group(1))


def check(root):
    found = []
    for rule in RULES:
        names = defined_classes(root, rule["names_of"]) if "names_of" in rule else set()
        above = folders_including(root, rule["above"]) if "above" in rule else frozenset()
        folders = product_folders(root) if rule["folders"] == "product" else rule["folders"]
        for folder in folders:
            for path in sources(root, folder):
                if path in rule.get("exempt", []) or any(path.startswith(p) for p in rule.get("skip", [])):
                    continue
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        if names:
                            name = named(line, names)
                            if name:
                                found.append(f"{path}:{number}: names {name} ({rule['name']})")
                            continue
                        m = INCLUDE.match(line)
                        if m and breaks(rule, path, resolve(root, path, m.group(1)), above):
                            found.append(f"{path}:{number}: includes \"{m.group(1)}\" ({rule['name']})")
    return found


def self_test():
    """One break per rule in a scratch tree, and files that keep the rules, must give exactly the breaks."""
    tree = {
        "platform/base/A.h": '#include "platform/base/B.h"\n#include "shell/app/Globals.h"\n',
        "platform/base/B.h": "",
        "common/Msg.h": '#include "platform/base/B.h"\n#include "skin/controls/X.h"\n',
        "dsp/Eq.cpp": '#include "dsp/Eq.h"\n#include "telqua/engine/FxEngine.h"\n',
        "dsp/Eq.h": "",
        "audio/Mix.cpp": '#include "audio/Mix.h"\n#include "pages/MusicPage.h"\n',
        "audio/Mix.h": "",
        "telqua/TelquaExports.cpp": '#include "skin/paint/SkinSettings.h"\n',
        "platform/user/U.cpp": '#include "platform/base/B.h"\n#include "platform/display/D.h"\n'
                               '#include "platform/inet/HttpFile.h"\n',
        "platform/Platform.h": '#include "platform/user/User.h"\n#include "platform/speech/Speech.h"\n',
        "platform/speech/SpeechVoice.cpp": '#include "platform/media/WaveOut.h"\n',
        "platform/user/U.h": "",
        "platform/display/D.h": '#include "platform/user/U.h"\n',
        "skin/paint/P.h": '#include "platform/base/B.h"\n#include "skin/windows/W.h"\n'
                          '#include "platform/speech/SpeechVoice.h"\n',
        "skin/windows/W.h": '#include "skin/paint/P.h"\n#include "skin/controls/X.h"\n',
        "voiceadjust/engine/Voice.cpp": '#include "voiceadjust/window/VoiceDlg.h"\n',
        "skin/controls/X.h": '#include "common/Msg.h"\n  #  include "shell/app/TrayIcon.h"\n'
                             '// #include "program/Settings.h"\n#include "skin/windows/W.h"\n',
        "pages/PageBase.h": "",
        "pages/MusicPage.h": '#include "pages/PageBase.h"\n#include "pages/BasePage.h"\n',
        "pages/BasePage.h": "",
        "pages/MusicPagePaint.cpp": '#include "MusicPage.h"\n',
        "pages/MixPage.cpp": '#include "pages/MixPage.h"\n#include "pages/MusicPage.h"\n#include "pages/AdListDlg.h"\n',
        "pages/AdListDlg.h": "",
        "pages/AdListDlgRows.cpp": '#include "pages/AdListDlg.h"\n',
        "pages/MixPage.h": "",
        "online/Fetch.cpp": '#include "online/Fetch.h"\n#include "program/Globals.h"\n#include "shell/app/OrvaneDlg.h"\n'
                            '#include "pages/MixPage.h"\n',
        "online/Fetch.h": '#include "webdata/Names.h"\n',
        "util/Text.cpp": '#include "util/Text.h"\n#include "platform/base/B.h"\n#include "program/Globals.h"\n',
        "util/Text.h": "",
        "webdata/Names.cpp": '#include "webdata/Names.h"\n#include "util/Text.h"\n',
        "webdata/Names.h": "",
        "pagebase/PageBase.h": '#include "skin/windows/W.h"\n#include "pages/MixPage.h"\n',
        "pictureview/View.cpp": '#include "pictureview/View.h"\n#include "online/Fetch.h"\n#include "pages/MixPage.h"\n',
        "pictureview/View.h": "",
        "programupdate/UpdateDlg.cpp": '#include "program/Globals.h"\n#include "shell/app/OrvaneDlg.h"\n',
        "shell/app/OrvaneDlg.cpp": '#include "shell/app/OrvaneDlg.h"\n#include "pictureview/View.h"\n',
        "tests/shell_app/OrvaneDlgTest.cpp": '#include "shell/app/OrvaneDlg.h"\n',
        "shell/app/OrvaneDlg.h": '#include "program/Globals.h"\nclass COrvaneDlg : public CSkinDialog {\n};\n'
                                 'class CNoticeDlg;\n',
        "pages/MixRun.cpp": '#include "pages/MixRun.h"\n#include "program/Globals.h"\n#include "shell/app/OrvaneDlg.h"\n',
        "pages/MixRun.h": "",
        "pages/ClipScanProgress.cpp": 'class COrvaneDlg;\n// COrvaneDlg opens the pop-up\nvoid Show(COrvaneDlg& main);\n'
                                      'void Tell(CNoticeDlg& notice);\n',
        "production/waveview/WaveViewStyle.cpp": '#include "program/Globals.h"\n#include "shell/app/ColorScheme.h"\n',
        "production/model/Comp.cpp": '#include "program/Notify.h"\n#include "shell/app/MainWindowPages.h"\n',
        "program/Settings.h": "",
        "program/Globals.h": '// COrvaneDlg reads these\nclass COrvaneDlg;\nextern COrvaneDlg* g_pMainDlg;\n'
                             'extern int g_nMixGainDb;\n',
        "program/Settings.cpp": '#include "program/Settings.h"\n#include "online/Fetch.h"\n'
                                '#include "pages/SettingsPage.h"\n#include "production/windows/AdVoiceDlg.h"\n'
                                '#include "shell/app/OrvaneDlg.h"\n#include "webdata/Names.h"\n',
        "clips/Scan.cpp": '#include "clips/Scan.h"\n#include "common/PrivateNotify.h"\n',
        "clips/Scan.h": "",
        "encoder/Enc.cpp": '#include "platform/controls/ComboBox.h"\n',
        "mp3kit/Dec.cpp": '#include "platform/display/Display.h"\n#include "platform/Platform.h"\n',
        "audio/MixerInputControl.cpp": '#include "platform/user/User.h"\n',
        "imaging/Pic.cpp": '#include "platform/user/Paint.h"\n#include "platform/afx/Resources.h"\n'
                           '#include "platform/user/MessageBox.h"\n#include "platform/afx/Afx.h"\n',
        "telqua/window/SkinDlg.cpp": '#include "telqua/window/SkinDlg.h"\n#include "util/IniFile.h"\n',
        "telqua/window/SkinDlg.h": "",
        "voiceadjust/window/Dlg.cpp": '#include "pagebase/PageBase.h"\n#include "production/model/Track.h"\n',
        "production/windows/EditPage.cpp": '#include "pagebase/PageBase.h"\n#include "pages/MixPage.h"\n',
        "mixsession/Session.cpp": '#include "mixsession/Session.h"\n#include "program/Settings.h"\n'
                                  '#include "pages/MixPage.h"\n#include "platform/afx/Afx.h"\n',
        "mixsession/Session.h": "",
        "updater/moves/Moves.cpp": '#include "updater/moves/Moves.h"\n#include "common/ProgramLock.h"\n'
                                   '#include "platform/base/FileLock.h"\n',
        "updater/moves/Moves.h": "",
        "shell/start/Start.cpp": '#include "updater/moves/Moves.h"\n#include "shell/app/OrvaneDlg.h"\n',
    }
    # Every top folder but tests/ is part of the product.
    tree.update({f"{top}/CMakeLists.txt": "" for top in {p.split("/")[0] for p in tree} if top != "tests"})
    expected = [
        'platform/base/A.h:2: includes "shell/app/Globals.h" (platform/ knows nothing of the product)',
        'common/Msg.h:2: includes "skin/controls/X.h" (common/ holds shared numbers over the platform only)',
        'dsp/Eq.cpp:2: includes "telqua/engine/FxEngine.h" (dsp/ knows only itself and the platform)',
        'audio/Mix.cpp:2: includes "pages/MusicPage.h" (engines know no window, skin or shell)',
        'voiceadjust/engine/Voice.cpp:1: includes "voiceadjust/window/VoiceDlg.h" '
        '(engines know no window, skin or shell)',
        'skin/controls/X.h:2: includes "shell/app/TrayIcon.h" (the skin kit knows no program)',
        'skin/paint/P.h:2: includes "skin/windows/W.h" (skin/paint is the kit\'s bottom layer)',
        'skin/windows/W.h:2: includes "skin/controls/X.h" (skin/windows does not include skin/controls)',
        'platform/user/U.cpp:2: includes "platform/display/D.h" '
        '(platform/user does not include platform/display)',
        'platform/user/U.cpp:3: includes "platform/inet/HttpFile.h" (the window layer knows no network or speech)',
        'platform/Platform.h:2: includes "platform/speech/Speech.h" (the window layer knows no network or speech)',
        'skin/paint/P.h:3: includes "platform/speech/SpeechVoice.h" (the libraries use no network or speech)',
        'pages/MixPage.cpp:2: includes "pages/MusicPage.h" (pages do not include each other)',
        'pages/MixPage.cpp:3: includes "pages/AdListDlg.h" (pages do not include each other)',
        'pages/ClipScanProgress.cpp:1: names COrvaneDlg (pages name no main-window class)',
        'pages/ClipScanProgress.cpp:3: names COrvaneDlg (pages name no main-window class)',
        'program/Globals.h:2: names COrvaneDlg (program/ names no main-window class)',
        'program/Globals.h:3: names COrvaneDlg (program/ names no main-window class)',
        'program/Settings.cpp:3: includes "pages/SettingsPage.h" '
        '(program/ includes no page, production window or shell/app)',
        'program/Settings.cpp:4: includes "production/windows/AdVoiceDlg.h" '
        '(program/ includes no page, production window or shell/app)',
        'program/Settings.cpp:5: includes "shell/app/OrvaneDlg.h" '
        '(program/ includes no page, production window or shell/app)',
        'clips/Scan.cpp:2: includes "common/PrivateNotify.h" (engines know no window system)',
        'encoder/Enc.cpp:1: includes "platform/controls/ComboBox.h" (engines know no window system)',
        'mp3kit/Dec.cpp:1: includes "platform/display/Display.h" (engines know no window system)',
        'mp3kit/Dec.cpp:2: includes "platform/Platform.h" (engines know no window system)',
        'imaging/Pic.cpp:3: includes "platform/user/MessageBox.h" '
        '(imaging knows no window system beyond painting and the clipboard)',
        'imaging/Pic.cpp:4: includes "platform/afx/Afx.h" '
        '(imaging knows no window system beyond painting and the clipboard)',
        'imaging/Pic.cpp:3: includes "platform/user/MessageBox.h" (imaging shows no box)',
        'imaging/Pic.cpp:4: includes "platform/afx/Afx.h" (imaging shows no box)',
        'voiceadjust/window/Dlg.cpp:2: includes "production/model/Track.h" (the libraries know no program)',
        'production/windows/EditPage.cpp:2: includes "pages/MixPage.h" (production names no page)',
        'mixsession/Session.cpp:3: includes "pages/MixPage.h" '
        '(the mix session knows no window, page, shell or production)',
        'mixsession/Session.cpp:4: includes "platform/afx/Afx.h" '
        '(the mix session knows no window, page, shell or production)',
        'telqua/window/SkinDlg.cpp:2: includes "util/IniFile.h" (the libraries know no program)',
        'voiceadjust/window/Dlg.cpp:1: includes "pagebase/PageBase.h" (the libraries know no program)',
        'online/Fetch.cpp:3: includes "shell/app/OrvaneDlg.h" '
        '(nothing outside the main window\'s folder includes it)',
        'pages/MixRun.cpp:3: includes "shell/app/OrvaneDlg.h" '
        '(nothing outside the main window\'s folder includes it)',
        'platform/base/A.h:2: includes "shell/app/Globals.h" '
        '(nothing outside the main window\'s folder includes it)',
        'production/model/Comp.cpp:2: includes "shell/app/MainWindowPages.h" '
        '(nothing outside the main window\'s folder includes it)',
        'production/waveview/WaveViewStyle.cpp:2: includes "shell/app/ColorScheme.h" '
        '(nothing outside the main window\'s folder includes it)',
        'program/Settings.cpp:5: includes "shell/app/OrvaneDlg.h" '
        '(nothing outside the main window\'s folder includes it)',
        'programupdate/UpdateDlg.cpp:2: includes "shell/app/OrvaneDlg.h" '
        '(nothing outside the main window\'s folder includes it)',
        'skin/controls/X.h:2: includes "shell/app/TrayIcon.h" '
        '(nothing outside the main window\'s folder includes it)',
        'program/Settings.cpp:2: includes "online/Fetch.h" '
        '(program/ includes no folder that includes program/)',
        'program/Settings.cpp:3: includes "pages/SettingsPage.h" '
        '(program/ includes no folder that includes program/)',
        'program/Settings.cpp:5: includes "shell/app/OrvaneDlg.h" '
        '(program/ includes no folder that includes program/)',
        'util/Text.cpp:3: includes "program/Globals.h" (util/ knows only itself and the platform)',
        'webdata/Names.cpp:2: includes "util/Text.h" (webdata/ knows only itself and the platform)',
        'online/Fetch.cpp:3: includes "shell/app/OrvaneDlg.h" (online/ knows no window)',
        'online/Fetch.cpp:4: includes "pages/MixPage.h" (online/ knows no window)',
        'programupdate/UpdateDlg.cpp:2: includes "shell/app/OrvaneDlg.h" '
        '(the update and picture windows include no main window, page or production)',
        'pictureview/View.cpp:3: includes "pages/MixPage.h" '
        '(the update and picture windows include no main window, page or production)',
        'pagebase/PageBase.h:2: includes "pages/MixPage.h" '
        '(the page base includes no main window, page, production or window beside them)',
        'updater/moves/Moves.cpp:3: includes "platform/base/FileLock.h" '
        '(the update\'s moves know only themselves and the names of the lock and the archive)',
        'shell/start/Start.cpp:2: includes "shell/app/OrvaneDlg.h" '
        '(Orvane\'s start knows only the update\'s moves, the carrying of names and the program\'s entry)',
    ]
    with tempfile.TemporaryDirectory() as root:
        for path, text in tree.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        found = check(root)
    if sorted(found) != sorted(expected):
        print("self-test: expected\n  " + "\n  ".join(expected) + "\nfound\n  " + "\n  ".join(found))
        return 1
    print(f"self-test: each of the {len(RULES)} rules catches its break")
    return 0


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    found = check(argv[1])
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) break the layering")
        return 1
    print("includes point down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
