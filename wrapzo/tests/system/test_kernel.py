"""The utility kernel through wrapzo.dll: a caller in plain C, and the dialogs as a user works them."""

import re
import shutil

from harness import PATIENCE, built, wait_until
from harness.wine import SCREEN


def install(desktop, name):
    desktop.install(built("windows", "wrapzo/wrapzo.dll"))
    return desktop.install(built("windows", f"wrapzo/{name}.exe"))


def answers(output):
    return dict(line.split("=", 1) for line in output.splitlines() if "=" in line)


def answers_at_end(process):
    assert process.wait(PATIENCE) == 0
    return answers(process.log.read_text())


def geometry(desktop, window):
    shell_variables = desktop.xdotool("getwindowgeometry", "--shell", window)
    return {name: int(value) for name, value in re.findall(r"(\w+)=(-?\d+)", shell_variables)}


def test_a_c_program_uses_the_dll_in_english_and_in_german(module_desktop):
    desktop, drive = module_desktop, module_desktop.drive_c
    client = install(desktop, "kernel_client")
    shutil.copy(built("windows", "wrapzo/wrapzo_kernel_test.LNG"), client.with_suffix(".LNG"))
    too_deep = drive / "deep" / ("d" * 200) / ("f" * 100)
    for path in [drive / "doomed/sub/file", drive / "linking/file", drive / "precious/file", too_deep]:
        path.parent.mkdir(parents=True)
        path.touch()
    (drive / "linking/link").symlink_to(drive / "precious")

    english = desktop.run(client)
    assert english.returncode == 0
    expected = {"format": "Client: 1,234,567", "list": "apple;fig;pear;quince;", "created": "1", "deleted": "0",
                "deleted too deep": "80004005", "window": "10,20", "frames": "17982", "code": "1:0;2",
                "position": "3,661.500", "nanos": "36615000000", "text": "Hello, %s",
                "error 0": "In a.txt:||The file name is not valid.", "box 0": "In b:||The reason for the error could "
                "not be determined.", "error 1": "a.txt%s%s%s%s%s||The file name is not valid.",
                "box 1": "b%s%s%s%s%s||The reason for the error could not be determined.",
                "error 2": "%I64da.txt||The file name is not valid.",
                "box 2": "%I64db||The reason for the error could not be determined."}
    assert answers(english.stdout) == expected
    assert (drive / "made/two/deep").is_dir() and (drive / "precious/file").exists() and too_deep.exists()
    assert not (drive / "doomed").exists()

    german = desktop.run(client, variables={"LC_ALL": "de_DE.UTF-8"})
    assert answers(german.stdout) == expected | {"format": "Client: 1.234.567", "position": "3.661,500",
                                                 "text": "Hallo, %s", "window": "110,20", "deleted": "8004e00d"}


def test_message_boxes(module_desktop):
    desktop = module_desktop
    program = desktop.launch(install(desktop, "kernel_dialogs"), "boxes")

    box = desktop.window("^Replace$")
    closed_height = geometry(desktop, box)["HEIGHT"]
    desktop.press(box, "alt+t", "alt+d")
    wait_until(lambda: geometry(desktop, box)["HEIGHT"] > closed_height, "the details to open")
    desktop.press(box, "alt+d")
    wait_until(lambda: geometry(desktop, box)["HEIGHT"] == closed_height, "the details to close")
    desktop.press(box, "alt+o")

    desktop.press(desktop.window("^Question$"), "Escape", "Return")
    desktop.press(desktop.window("^Failure$"), "Escape")

    box = desktop.window("^Plain$")
    place, screen_height = geometry(desktop, box), int(SCREEN.split("x")[1])
    assert abs(place["Y"] + place["HEIGHT"] / 3 - screen_height / 3) < 2
    desktop.press(box, "alt+y")
    assert answers_at_end(program) == {"replace": "102,1", "question": "7", "failure": "1", "plain": "6",
                                       "logged": "Invalid Message Box parameter...User intervention is needed!!!!"}


def test_file_dialogs_and_the_properties_sheet(module_desktop):
    desktop = module_desktop
    (desktop.drive_c / "docs").mkdir()
    for name in ["first.txt", "second.txt"]:
        (desktop.drive_c / "docs" / name).write_text("x" * 5000)
    program = desktop.launch(install(desktop, "kernel_dialogs"), "choosers", "properties")

    dialog = desktop.window("^Open$")
    desktop.press(dialog, "Home", "shift+End")
    desktop.type(dialog, "second.txt")
    desktop.press(dialog, "Return")
    desktop.press(desktop.window("^Write$"), "Escape")

    desktop.press(desktop.window("^Browse for Folder$"), "Return")
    wait_until(lambda: "folder=" in program.log.read_text(), "the first folder")
    desktop.press(desktop.window("^Browse for Folder$"), "Escape")

    sheet = desktop.window("^Properties$")
    size = geometry(desktop, sheet)
    desktop.click(sheet, size["WIDTH"] - 50, size["HEIGHT"] - 20)  # OK, in the place of Cancel
    assert answers_at_end(program) == {"open": r"0,C:\docs\second.txt,2", "write": r"80004005,C:\docs\second.txt",
                                       "folder": "0,C:\\docs\\", "no folder": "8004e00c", "references": "0"}
