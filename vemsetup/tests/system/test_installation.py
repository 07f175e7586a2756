"""The installer under Wine, from its first page to what it leaves on the machine."""

import os
import re
from datetime import datetime, timezone

import pack
from harness import built, wait_until
from installer import AGREEMENT, FINISH, INSTALLED, LOCATIONS, WELCOME, Installer, demo_entries, small_entries

WINDOWS_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion"
PROGRAMS = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs"
FILE_TIME = datetime(2026, 12, 1, 12, tzinfo=timezone.utc).timestamp()
DJ, PLAYER, STUDIO = (rf'"C:\VemLabs\{name}.EXE"' for name in ("VEMDJ", "VEMPLAY", "VEMSTUD"))

FIRST_LOG = rf'''CD="C:\VemLabs","c"
CD="C:\VemLabs\Playlists","c"
CD="C:\VemLabs\Media","c"
CD="C:\VemLabs","e"
WF="C:\VemLabs\VEMDJ.EXE","c"
WF="C:\VemLabs\VEMPLAY.EXE","c"
WF="C:\VemLabs\VEMSTUD.EXE","c"
CD="C:\VemLabs\Docs","c"
WF="C:\VemLabs\Docs\Agreement.txt","c"
CD="C:\VemLabs\Media\Samples","c"
WF="C:\VemLabs\Media\Samples\Chime.vem","c"
CD="{PROGRAMS}\Vem Labs","c"
WL="{PROGRAMS}\Vem Labs\VemDJ.lnk","f"
WL="{PROGRAMS}\Vem Labs\VemDJ (audio CD).lnk","f"
CD="{PROGRAMS}\Vem Labs\Tools","c"
WL="{PROGRAMS}\Vem Labs\Tools\Vem Studio.lnk","f"
CD="C:\users\Public\Desktop","e"
WL="C:\users\Public\Desktop\VemDJ.lnk","f"
CK="HKLM\Software\Vem Labs","c"
CK="HKLM\Software\Vem Labs\VemDJ Demo","c"
CK="HKLM\Software\Vem Labs\VemDJ Demo\1.0.12","c"
CK="{WINDOWS_KEY}\App Paths\VEMDJ.EXE","c"
WU="{WINDOWS_KEY}\App Paths\VEMDJ.EXE","c"
WV="{WINDOWS_KEY}\App Paths\VEMDJ.EXE\path","c"
CK="{WINDOWS_KEY}\Uninstall\VemDJ Demo","c"
WV="{WINDOWS_KEY}\Uninstall\VemDJ Demo\DisplayName","c"
WV="{WINDOWS_KEY}\Uninstall\VemDJ Demo\UninstallString","c"
'''.split("\n")

VALUES = {
    (rf"{WINDOWS_KEY}\App Paths\VEMDJ.EXE", ""): r"C:\VemLabs\VEMDJ.EXE",
    (rf"{WINDOWS_KEY}\App Paths\VEMDJ.EXE", "path"): r"C:\VemLabs",
    (rf"{WINDOWS_KEY}\Uninstall\VemDJ Demo", "DisplayName"): "VemDJ Demo 1.0.12",
    (rf"{WINDOWS_KEY}\Uninstall\VemDJ Demo", "UninstallString"): r'"C:\windows\VEM_UI.EXE" "C:\VemLabs\VEMDJ.vsi"',
    (rf"{WINDOWS_KEY}\RunOnce", "VemDJ Demo"): None,
    (r"HKCR\.vem\ShellNew", "NullFile"): "",
}

CLASSES = {
    ".vem": "VemMedia", ".vtm": "Vem_VTM", ".vml": "Vem_VML", ".vil": "Vem_VIL", ".vfl": "Vem_VFL", ".vsh": "Vem_VSH",
    ".wav": "Other", ".mp3": "VemMediaShellEx",
    r"VemMedia\DefaultIcon": f"{DJ},1",
    r"VemMedia\shell": "Play",
    r"VemMedia\shell\Surf\command": f'{PLAYER} "%1" /play /surf',
    r"VemMedia\shell\Edit\command": f'{STUDIO} "%1"',
    r"VemMedia\shell\Play with VemDJ\command": f'{DJ} "%1"',
    r"VemMedia\shell\Play with VemJuke DJ\command": None,
    r"Directory\shell\VemMedia.Surf": "&Surf Vem Media",
    r"Directory\shell\VemMedia.Surf\command": f'{PLAYER} "%1" /play /surf',
    r"Vem_VTM\shell\Edit\command": 'notepad.exe "%1"',
    r"Vem_VML\shell\Edit\command": None,
    r"Vem_VSH\shell\open\command": f'{DJ} /SCHEDULE="%1"',
    r"Vem_VSH\shell\Open with VemDJ\command": f'{DJ} /SCHEDULE"%1"',
    r"Other\shell\Convert to Vem Album File\command": f'{STUDIO} /CONVERT /VEM "%1"',
    r"Other\shell\Play with VemDJ\command": f'{DJ} "%1"',
}


def plant_newer_files(installer, *names):
    for name in names:
        (installer.folder / name).parent.mkdir(parents=True, exist_ok=True)
        (installer.folder / name).write_text("newer")
        os.utime(installer.folder / name, (FILE_TIME + 3600,) * 2)


def test_the_default_buttons_install_everything(desktop):
    installer = Installer(desktop)  # on a Windows that has never seen the product
    drive = installer.desktop.drive_c
    for key, text in ((".wav", "Other"), (".mp3", ""), (".vtm", "Other"),
                      (r"VemMedia\shell\Play with VemJuke DJ\command", "old")):
        installer.write(rf"HKCR\{key}", "", text)
    installer.start()

    page = installer.wait_for(WELCOME)
    assert "VemDJ Demo version 1.0.12, built 01 Dec 2026, on" in page.control(2005).text
    installer.enter(page)
    page = installer.wait_for(AGREEMENT)
    assert "THE UNINSTALLER REMOVES NOTHING" in page.control(2003).text
    installer.enter(page)
    page = installer.wait_for(LOCATIONS)
    assert {r"C:\VemLabs", "Start->Programs->Vem Labs", "Available space on C:", "192 KB", "Windows NTx"} <= set(
        page.texts())
    installer.enter(page)
    page = installer.wait_for(INSTALLED)
    assert [page.control(bar).position for bar in (2013, 2014, 2015)] == [200] * 3
    assert "Abort" not in page.texts()
    installer.enter(page)
    page = installer.wait_for(FINISH)
    assert "Start VemDJ Demo" in page.texts()
    installer.enter(page)
    installer.wait_for_exit()
    assert installer.wait_for("is a placeholder").text == r"C:\VemLabs\VEMDJ.EXE"

    log = installer.log()
    assert log[:3] == ['VemSetupInstallLog="1","0"', 'Name="VemDJ Demo"', 'Version="1.0.12"']
    assert re.fullmatch(r'Datestamp="\d\d [A-Z][a-z]{2} \d{4} \d\d:\d\d:\d\d"', log[3])
    assert log[4:] == FIRST_LOG

    files = {installer.folder / name.replace("\\", "/"): entry.data
             for (group, name), entry in demo_entries().items() if group == 10 and name != "?Mode"}
    assert {path for path in installer.folder.rglob("*") if path.is_file()} == {*files, installer.folder / "VEMDJ.vsi"}
    files[drive / "windows/VEM_UI.EXE"] = built("windows", "vemsetup/placeholder.exe").read_bytes()
    for path, data in files.items():
        assert (path.read_bytes(), path.stat().st_mtime) == (data, FILE_TIME)
    link = next(drive.rglob("VemDJ (audio CD).lnk")).read_bytes()
    assert rb"C:\VemLabs\VEMDJ.EXE" in link and "/CDDA".encode("utf-16-le") in link
    assert not list(drive.rglob("vem_lla.vxd"))

    assert {place: installer.read(*place) for place in VALUES} == VALUES
    assert {key: installer.read(rf"HKCR\{key}") for key in CLASSES} == CLASSES


def test_a_second_run_asks_about_newer_files(installer):
    names = ["VEMDJ.EXE", "VEMPLAY.EXE", "VEMSTUD.EXE", "Docs/Agreement.txt"]
    for answers, is_kept in ((["Replace all"], [False] * 4),
                             (["No, Keep", "Yes, Replace", "Keep all"], [True, False, True, True])):
        plant_newer_files(installer, *names)
        installer.start()
        installer.begin()
        for name, answer in zip(names, answers):
            question = installer.wait_for(name)
            assert question.control(2006).text == "01 Dec 2026 13:00:00 (5 bytes)"
            assert question.control(2008).text.startswith("01 Dec 2026 12:00:00 (")
            if answer == "Keep all":
                installer.enter(question)
            else:
                installer.press(question, answer)
        installer.press(installer.wait_for(INSTALLED), "Next --->")
        installer.close(installer.wait_for(FINISH))
        installer.wait_for_exit()

        log = installer.log()
        assert [(installer.folder / name).read_bytes() == b"newer" for name in names] == is_kept
        for name, kept in zip(names, is_kept):
            path = installer.desktop.windows_path(installer.folder / name)
            assert (f'FNF="{path}"' if kept else f'WF="{path}","o"') in log

    assert r'WF="C:\VemLabs\Media\Samples\Chime.vem","r"' in log
    assert rf'WV="{WINDOWS_KEY}\Uninstall\VemDJ Demo\DisplayName","o"' in log
    assert not [line for line in log if line.endswith('"c"')]


def test_abort_stops_after_the_file_in_hand(installer):
    # The question about a newer file holds the worker for as long as the test needs.
    plant_newer_files(installer, "VEMPLAY.EXE")
    installer.start()
    installer.begin()
    question = installer.wait_for("Found Newer File!")

    installer.press(installer.wait_for("Setup is now installing"), "Abort")
    installer.dismiss(installer.wait_for("really wish to abort"), "&No")
    assert installer.wait_for("Setup is now installing").control("Abort").enabled

    installer.close(installer.main_window())
    installer.dismiss(installer.wait_for("really wish to abort"), "&Yes")
    wait_until(lambda: not installer.wait_for("Setup is now installing").control("Abort").enabled)
    installer.press(question, "Yes, Replace")
    installer.wait_for_exit()

    assert sorted(path.name for path in installer.folder.glob("*.*")) == ["VEMDJ.EXE", "VEMPLAY.EXE"]
    assert (installer.folder / "VEMPLAY.EXE").read_bytes().startswith(b"MZ")


def test_windows_98_gets_the_driver_and_is_offered_a_restart(installer):
    installer.pretend("win98")
    installer.start()
    page = installer.reach_locations()
    assert {"Windows 98", "4.10.2222"} <= set(page.texts())
    installer.press(page, "Begin Installing Files --->")
    installer.press(installer.wait_for(INSTALLED), "Next --->")
    page = installer.wait_for("You will need to restart your computer")
    installer.click(page.control("Restart computer"))
    installer.click(page.control("Finish"))
    installer.wait_for_exit()

    windows = installer.desktop.drive_c / "windows"
    driver = next(windows.rglob("vem_lla.vxd"))
    assert driver.read_text() == "This is a placeholder, not a driver.\n"
    assert driver.stat().st_mtime == datetime(2026, 12, 1, 20, 40, 29, tzinfo=timezone.utc).timestamp()
    assert installer.read(r"HKLM\System\CurrentControlSet\Services\VxD\VEM_LLA", "StaticVxD") == "vem_lla.vxd"
    assert re.search(r"\[vcache\]\nminfilecache=(\d+)\nmaxfilecache=\1\nchunksize=4096",
                     (windows / "system.ini").read_text())
    assert installer.read(rf"{WINDOWS_KEY}\RunOnce", "VemDJ Demo") == (
        r'"C:\windows\VEM_UI.EXE" "/RUN=C:\VemLabs\VEMDJ.EXE" "/ARG=" "/DESC=VemDJ Demo"')
    assert not [line for line in installer.log() if "vxd" in line.lower() or "ProgramData" in line]


def test_the_folders_can_be_chosen(installer):
    installer.start(pack.container(small_entries().values()))
    page = installer.reach_locations()

    def browse(button, title):
        installer.press(page, button)
        return installer.wait_for(title)

    def shows(title, control, text):
        wait_until(lambda: installer.wait_for(title).control(control).text == text, f"{title} to show {text!r}")

    def create_folder(browser, name):
        installer.press(browser, "* New Folder")
        prompt = installer.wait_for("Enter new folder name:")
        installer.type(prompt.control(2003), name)
        installer.dismiss(prompt, "OK")

    title = "Choose installation folder"
    browser = browse(2012, title)
    installer.press(browser, "^ Up")
    installer.press(browser, "Show Drives")
    installer.press(browser, "* New Folder")
    installer.dismiss(installer.wait_for("You must select a drive first!"), "OK")
    installer.dismiss(browser, "OK")
    shows(LOCATIONS, 2009, "-")
    installer.press(page, "Begin Installing Files --->")
    installer.dismiss(installer.wait_for("sufficient disk space"), "OK")

    browser = browse(2012, title)
    installer.click(browser.control(2016), x=24)
    shows(title, 2003, "C:")
    installer.dismiss(browser, "OK")
    browser = browse(2012, title)
    create_folder(browser, "Music")
    shows(title, 2003, r"C:\Music")
    installer.dismiss(browser, "OK")

    title = "Choose start menu group"
    browser = browse(2014, title)
    assert "Show Drives" not in browser.texts()
    installer.press(browser, "^ Up")
    create_folder(browser, "Audio")
    shows(title, 2003, "Start->Programs->Audio")
    installer.dismiss(browser, "OK")

    installer.press(page, "Begin Installing Files --->")
    installer.wait_for(INSTALLED)
    installer.close(installer.main_window())
    installer.wait_for_exit()
    log = installer.log(installer.desktop.drive_c / "Music")
    assert {r'WF="C:\Music\VEMDJ.EXE","c"', rf'WL="{PROGRAMS}\Audio\VemDJ.lnk","f"'} <= set(log)
