"""Talks to the tests' Windows tools, which answer each line of their input with a line."""

import subprocess

from harness import built

CODE_PAGE = "cp1252"


class LineTool:
    def __init__(self, desktop, name):
        self.process = desktop.launch(built("windows", f"wrapzo/{name}.exe"), stdin=subprocess.PIPE,
                                      stdout=subprocess.PIPE, encoding=CODE_PAGE)

    def __call__(self, *fields):
        print(*fields, sep="\t", file=self.process.stdin, flush=True)
        answer = self.process.stdout.readline()
        assert answer, "the tool has ended"
        return answer.rstrip("\n")
