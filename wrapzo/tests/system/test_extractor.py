"""Packages run under Wine: the wizard, the unattended run, the command line and what goes wrong."""

import io
import random
import shutil
import sys

import pytest
from PIL import Image

import archive_format
from archive_format import plant, tree_of
from harness import PATIENCE, ROOT, built, wait_until
from line_tool import LineTool

APPLICATION, WIZARD = "Brevant Self Extractor", "Demo 100% - Unpacking Wizard"
OK, CANCEL, BOX_YES, BOX_NO = 1, 2, 6, 7
BAR, STATUS, FOLDER, CHANGE, EXISTS_MESSAGE, NEXT = 1001, 1002, 1101, 1104, 1201, 2000
YES, YES_TO_ALL, NO, NO_TO_ALL = range(2002, 2006)
FILES = {"docs\\": None, "docs\\Grüße.txt": b"hello\n" * 999, "noise.bin": random.Random(2).randbytes(300_000),
         "vacant\\": None, "last.nil": b""}


class Machine:
    """A desktop on which packages are made and run, and whose dialogs can be read."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.tool = LineTool(desktop, "window_tool")
        self.tool("read", WIZARD, 0)  # the tool must have the desktop before any package asks for it
        self.root = desktop.drive_c
        self.target = self.root / "Unpacked/Demo"
        (self.temporary,) = self.root.glob("users/*/Temp")
        self.process = None

    def reset(self):
        if self.process:
            self.desktop.stop(self.process)
            wait_until(lambda: self.tool("read", WIZARD, 0) == "-", "the last test's wizard to go")
        for folder in (self.root / "Unpacked", self.temporary):
            shutil.rmtree(folder, ignore_errors=True)
        (self.root / "setup.log").unlink(missing_ok=True)
        (self.temporary / "BvInstall_1").mkdir(parents=True)

    def package(self, files=FILES, control=None, claimed_sizes=None, **settings):
        """Writes C:\\package.exe and returns what it holds."""
        settings = {"Name": "Demo", "Title": "Demo 100%", "DefaultTarget": r"$(WindowsDrive)Unpacked\$(AppName)",
                    "SetupApp": "setup.exe"} | settings
        text = "[Wrapzoage]\r\n" + "".join(f"{key}={value}\r\n" for key, value in settings.items())
        tree = {"sfxctrl.ach": archive_format.write({"sfxinst.ini": text.encode()} | (control or {})),
                "setup.exe": built("windows", "wrapzo/recording_setup.exe").read_bytes()} | files
        stub = built("windows", "wrapzo/wrapzo.exe").read_bytes()
        (self.root / "package.exe").write_bytes(archive_format.write(tree, stub, claimed_sizes=claimed_sizes))
        return tree

    def start(self, *arguments):
        self.process = self.desktop.launch(r"C:\package.exe", *arguments)

    def finish(self):
        """Waits for the end, and gives the exit code and what the setup program has noted."""
        code = self.process.wait(PATIENCE)
        assert [path.name for path in self.temporary.iterdir()] == ["BvInstall_1"]
        log = self.root / "setup.log"
        return code, log.read_text().strip() if log.exists() else None

    def dialog(self, caption, text=""):
        """Waits for a dialog that shows `text`, and gives "id=text" of its controls; "~" ends a line."""
        def shown():
            description = self.tool("read", caption, 0)
            return description if description != "-" and text in description else None
        return wait_until(shown, f"the dialog {caption!r} with {text!r}", interval=0.1)

    def answer(self, caption, text, button=OK):
        self.dialog(caption, text)
        handle = self.tool("handle", caption, 0)
        self.tool("click", caption, button)
        wait_until(lambda: self.tool("handle", caption, 0) != handle, f"{caption!r} to close", interval=0.1)

    def choose_folder(self, folder):
        self.dialog(WIZARD, "&Change")
        self.tool("type", WIZARD, FOLDER, folder)
        self.tool("click", WIZARD, NEXT)

    def wizard_picture(self, path):
        self.desktop.screenshot(path, self.desktop.window("Unpacking Wizard"))
        return Image.open(path).convert("RGB")


@pytest.fixture(scope="module")
def shared_machine(module_desktop):
    return Machine(module_desktop)


@pytest.fixture
def machine(shared_machine):
    shared_machine.reset()
    return shared_machine


def test_the_example_is_made_through_the_library_and_starts_its_setup(machine):
    desktop = machine.desktop
    demo = desktop.start(sys.executable, ROOT / "wrapzo/examples/demo.py", cwd=machine.root, env=desktop.environment)
    caption = "The Example 1.0 - Unpacking Wizard"
    machine.dialog(caption, r"C:\Unpacked\Example")
    desktop.press(desktop.window("Unpacking Wizard"), "Return")
    machine.answer("The setup program was started", r'setup.exe" -r "C:\example.exe" --sfx')
    assert demo.wait(PATIENCE) == 0
    assert tree_of(machine.root / "Unpacked/Example") == tree_of(machine.root / "files") | {
        "sfxctrl.ach": (machine.root / "sfxctrl.ach").read_bytes()}


def test_unattended_runs_overwrite_and_start_the_setup_only_when_they_should(machine):
    tree = machine.package(SetupAppParams='/name "$(AppName)" $$ %s %n')
    plant(machine.target, {"noise.bin": b"old"})
    (machine.target / "noise.bin").chmod(0o444)
    machine.start("-nosetup:1")
    assert machine.finish() == (0, None)
    assert tree_of(machine.target) == tree

    (machine.target / "noise.bin").unlink()
    (machine.root / "options.txt").write_text('-run "C:\\Unpacked\\Demo"\r\n')
    machine.start("@options.txt")
    assert machine.finish() == (0, r'C:\Unpacked\Demo\setup.exe|/name "Demo" $ %s %n|control files')
    assert not (machine.target / "noise.bin").exists()


def test_an_existing_destination_may_be_relative(machine):
    tree = machine.package(DefaultTarget=r"Unpacked\Demo")
    machine.target.mkdir(parents=True)
    machine.start("-nosetup")
    assert machine.finish() == (0, None)
    assert tree_of(machine.target) == tree


def test_the_wizard_checks_the_folder_and_asks_before_it_overwrites(machine):
    tree = machine.package({"huge": bytes(70 << 20), **dict.fromkeys("abcd", b"new")}, ExtractToTemp=0)
    plant(machine.target, dict.fromkeys("abcd", b"mine"))
    (machine.target / "b").chmod(0o444)
    machine.start()
    machine.dialog(WIZARD, rf"{FOLDER}=C:\Unpacked\Demo")
    machine.tool("click", WIZARD, CHANGE)
    machine.answer("Browse for Folder", "Select Directory")
    machine.dialog(WIZARD, f"\\\t{CHANGE}=")  # only the browser's choice ends with a backslash
    machine.tool("type", WIZARD, FOLDER, "")
    machine.dialog(WIZARD, f"!{NEXT}=")
    for folder, complaint in [("c:\\", "root directory"), (r"C:\a?b", "Invalid directory!"),
                              ("  ", "Invalid directory!"), (r"Q:\x", "cannot find the drive"),
                              (r"C:\Unpacked\Demo\a\x", "Unable to create")]:
        machine.choose_folder(folder)
        machine.answer(APPLICATION, complaint)
    machine.tool("click", WIZARD, CANCEL)
    machine.answer("Cancel?", "Do you wish to cancel the installation?", BOX_NO)

    machine.choose_folder(r" C:\Unpacked\Demo ")
    machine.dialog("File Exists", "on your computer:~~a")
    machine.dialog(WIZARD, f"{STATUS}=Extracting: huge")
    assert machine.tool("bar", WIZARD, BAR).split() == [str(sum(map(len, tree.values())) >> 10)] * 2
    machine.answer("File Exists", "on your computer:~~a", NO)
    machine.answer("File Exists", "marked Read-Only:~~b", YES)
    machine.answer("File Exists", "on your computer:~~c", YES_TO_ALL)
    assert machine.finish() == (0, r'C:\Unpacked\Demo\setup.exe|-r "C:\package.exe" --sfx|no control files')
    assert tree_of(machine.target) == tree | {"a": b"mine"}


def test_a_cancel_on_either_page_starts_no_setup_and_is_no_failure(machine):
    many = {f"{number}.dat": b"x" for number in range(4000)}
    machine.package({"first": b"new"} | many, ExtractToTemp=0)
    machine.start()
    machine.dialog(WIZARD)
    machine.tool("click", WIZARD, CANCEL)
    machine.answer("Cancel?", "", BOX_YES)
    assert machine.finish() == (0, None)
    assert not machine.target.exists()

    plant(machine.target, {"first": b"mine"})
    machine.start()
    machine.choose_folder(r"C:\Unpacked\Demo")
    machine.answer("File Exists", "first", CANCEL)
    assert machine.finish() == (0, None)
    assert (machine.target / "first").read_bytes() == b"mine"

    machine.start()
    machine.choose_folder(r"C:\Unpacked\Demo")
    machine.answer("File Exists", "sfxctrl.ach", NO_TO_ALL)
    wait_until((machine.target / "0.dat").exists, "the extraction to get under way")
    machine.tool("click", WIZARD, CANCEL)
    machine.answer("Cancel?", "", BOX_NO)
    count = len(list(machine.target.iterdir()))
    wait_until(lambda: len(list(machine.target.iterdir())) > count + 1, "the extraction to go on")
    machine.tool("click", WIZARD, CANCEL)
    machine.answer("Cancel?", "", BOX_YES)
    assert machine.finish() == (0, None)
    assert not (machine.target / "3999.dat").exists()


def test_too_little_space_removes_only_what_this_run_created(machine):
    plant(machine.root / "Unpacked", {"mine.txt": b"mine"})
    machine.package(claimed_sizes={"noise.bin": 1 << 60}, DefaultTarget=r"C:\Unpacked\new\er")
    machine.start()
    machine.answer("Error", "Error: Out of disk space on C:\\.~~Aborting the installation.")
    assert machine.finish() == (1, None)
    assert tree_of(machine.root / "Unpacked") == {"mine.txt": b"mine"}


def test_the_destination_page_refuses_a_folder_without_room(machine):
    machine.package(claimed_sizes={"noise.bin": 1 << 60}, ExtractToTemp=0)
    machine.start()
    machine.choose_folder(r"C:\Unpacked\Demo")
    machine.dialog(APPLICATION, "The destination folder is full.")
    assert not (machine.root / "Unpacked").exists()


def folder_of_length(layout, length):
    """A folder below C:\\Unpacked of `length` characters in all: one long name, or a chain of one-letter folders."""
    base = "C:\\Unpacked\\"
    rest = length - len(base)
    if layout == "one name":
        return base + "n" * rest
    return base + "f\\" * ((rest - 1) // 2) + "f" * (2 - rest % 2)


# The longest entry, sfxctrl.ach, leaves 259 - 12 characters for the folder and its backslash.
@pytest.mark.parametrize("layout", ["one name", "short folders"])
def test_a_destination_that_does_not_fit_in_a_path_is_refused_before_anything_is_written(machine, layout):
    files = {"a.txt": b"a"}
    for length in [247, 248, 259, 260, 270, 283]:
        machine.reset()
        folder = folder_of_length(layout, length)
        assert len(folder) == length
        tree = machine.package(files, DefaultTarget=folder)
        machine.start()
        if length == 247:
            assert machine.finish() == (0, rf'{folder}\setup.exe|-r "C:\package.exe" --sfx|control files')
            assert tree_of(machine.root / folder[3:].replace("\\", "/")) == tree
            continue
        machine.answer(APPLICATION, "because the path is too long")
        assert machine.finish() == (1, None), length
        assert not (machine.root / "Unpacked").exists(), length

    machine.reset()
    machine.package(files, ExtractToTemp=0)
    machine.start()
    machine.dialog(WIZARD, rf"{FOLDER}=C:\Unpacked\Demo")
    machine.choose_folder(folder_of_length(layout, 270))
    machine.answer(APPLICATION, "because the path is too long")
    assert not (machine.root / "Unpacked").exists()


def test_a_typed_destination_is_taken_whole_and_refused_unless_it_fits(machine):
    tree = machine.package({"a.txt": b"a"}, ExtractToTemp=0)
    machine.start()
    machine.dialog(WIZARD, rf"{FOLDER}=C:\Unpacked\Demo")
    wizard = machine.desktop.window("Unpacking Wizard")
    for length in [270, 248, 247]:
        folder = folder_of_length("one name", length)
        machine.desktop.press(wizard, "alt+s", "End", "shift+Home")
        machine.desktop.type(wizard, folder)
        machine.dialog(WIZARD, f"{FOLDER}={folder}\t")
        machine.tool("click", WIZARD, NEXT)
        if length > 247:
            machine.answer(APPLICATION, "because the path is too long")
    assert machine.finish() == (0, rf'{folder}\setup.exe|-r "C:\package.exe" --sfx|no control files')
    assert tree_of(machine.root / folder[3:].replace("\\", "/")) == tree


def test_the_destination_page_refuses_a_default_that_does_not_fit_until_the_user_names_another(machine):
    tree = machine.package({"a.txt": b"a"}, ExtractToTemp=0, DefaultTarget=folder_of_length("one name", 270))
    machine.start()
    machine.dialog(WIZARD, rf"{FOLDER}=C:\Unpacked\nnn")
    machine.tool("click", WIZARD, NEXT)
    machine.answer(APPLICATION, "because the path is too long")
    assert not (machine.root / "Unpacked").exists()
    machine.choose_folder(r"C:\Unpacked\Demo")
    assert machine.finish() == (0, r'C:\Unpacked\Demo\setup.exe|-r "C:\package.exe" --sfx|no control files')
    assert tree_of(machine.target) == tree


def flip_in_noise(data):
    position = data.index(FILES["noise.bin"][5000:5020])
    return data[:position] + bytes([data[position] ^ 1]) + data[position + 1:]


@pytest.mark.parametrize("settings, damage, caption, message", [
    ({}, flip_in_noise, "Error", "Error: CRC mismatch."),
    ({}, lambda data: data[:-30], APPLICATION, "There was an error reading this install package"),
    ({"files": {"..\\..\\escaped": b"x"}}, bytes, "Error", "An unknown error occurred."),
    ({"Name": "n" * 1000}, bytes, APPLICATION, "the path is too long"),
    ({"SetupApp": "none.exe"}, bytes, "Launch Error", r"C:\Unpacked\Demo\none.exe~~The file was not found."),
], ids=["flipped", "cut", "crafted", "long", "no setup"])
def test_a_faulty_package_says_so_and_ends_with_1(machine, settings, damage, caption, message):
    machine.package(**settings)
    package = machine.root / "package.exe"
    package.write_bytes(damage(package.read_bytes()))
    machine.start()
    machine.answer(caption, message)
    assert machine.finish() == (1, None)
    assert not (machine.root / "escaped").exists()


def test_help_and_a_refused_command_line_unpack_nothing(machine):
    machine.package()
    for argument, box, code in [("/?", (f"{APPLICATION} - Help", "Command-line usage:"), 0), ("-x", None, 1),
                                ("word", (APPLICATION, "Invalid Argument: word"), 1),
                                ("@none", (APPLICATION, "Error 0x8004e007"), 1)]:
        machine.start(argument)
        if box:
            machine.answer(*box)
        assert machine.finish() == (code, None)
    assert not machine.target.exists()


def test_a_banner_of_16_bit_grey_and_the_title_colour_are_painted(machine, tmp_path):
    banner = io.BytesIO()
    Image.new("I;16", (301, 58), 0x4040).save(banner, "PNG")
    machine.package(control={"top.png": banner.getvalue()}, ExtractToTemp=0, Banner="top.png", TitleFontColor="200,0,9")
    machine.start()

    def is_painted():
        colours = {colour: count for count, colour in machine.wizard_picture(tmp_path / "page.png").getcolors(1 << 20)}
        return colours.get((64, 64, 64), 0) >= 301 * 58 and (200, 0, 9) in colours

    wait_until(is_painted, "the banner and the title", interval=0.2)
