#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs clang-tidy over every source file of the tree that a build compiles.

    tools/tidy.py BUILD_DIR JOBS

The files are the tracked .cpp files that BUILD_DIR/compile_commands.json
compiles, checked JOBS at a time; a tracked source it does not compile,
other than those only another preset builds, is a finding too. Only the
findings are printed (clang-tidy's own "N warnings generated" lines, which
count what it filtered out of the system headers, are dropped); exit status
1 when there is one.

A file that passed is not checked again while nothing it is checked from has
changed: the clang-tidy binary, the .clang-tidy files, the file's compile
command and the contents of the file and of every header it includes (as
the clang beside clang-tidy lists them, system headers too). Those are all
clang-tidy reads, so a pass remembered for them is the pass a new run would
give. The passes are kept in BUILD_DIR/tidy-passed/, one empty file named by
that digest; remove the folder to check everything again.
"""
import concurrent.futures
import hashlib
import json
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys

# Sources that only another preset compiles: the fuzz targets (fuzz) and the
# browser's front end, entry and file calls (web). Any other tracked source the build
# does not compile is a finding: it would go unchecked.
OTHER_PRESETS = ("tests/fuzz/", "platform/web/", "app/web_main.cpp", "app/web_files.cpp")

# The line of clang-tidy's that counts diagnostics instead of telling one.
NOISE = re.compile(r"^\d+ (warning|error)s?( and \d+ (warning|error)s?)? generated\.$")


def tracked_sources(root: pathlib.Path) -> dict:
    """Every tracked .cpp file, by its absolute path, with its name in the tree."""
    listed = subprocess.run(["git", "ls-files", "-z", "*.cpp"], cwd=root, check=True, capture_output=True).stdout
    return {str((root / name).resolve()): name for name in listed.decode().split("\0") if name}


def clang_beside_tidy() -> str:
    """The clang++ of clang-tidy's own installation, which finds the headers
    as clang-tidy does; empty when there is none."""
    tidy = shutil.which("clang-tidy")
    clang = pathlib.Path(os.path.realpath(tidy)).with_name("clang++") if tidy else None
    return str(clang) if clang and clang.exists() else ""


def dependency_command(arguments: list, source: str, clang: str) -> list:
    """The compile command turned into one that lists the file's headers."""
    out, skip = [clang or arguments[0]], False
    for a in arguments[1:]:
        if skip:
            skip = False
        elif a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif a not in ("-c", "-MD", "-MMD", source):
            out.append(a)
    return out + ["-M", "-MT", "x", source]


class Contents:
    """The digest of each file's contents, each file read once."""

    def __init__(self):
        self.known = {}

    def of(self, path: pathlib.Path) -> bytes:
        key = str(path)
        if key not in self.known:
            self.known[key] = hashlib.sha256(path.read_bytes()).digest()
        return self.known[key]


def digest(entry: dict, common: bytes, clang: str, contents: Contents) -> str:
    """What clang-tidy reads for the entry, hashed; empty when it cannot tell."""
    arguments = entry.get("arguments") or shlex.split(entry["command"])
    listed = subprocess.run(dependency_command(arguments, entry["file"], clang), cwd=entry["directory"],
                            capture_output=True)
    if listed.returncode != 0:
        return ""
    text = listed.stdout.decode(errors="replace").replace("\\\n", " ")
    paths = text.split(":", 1)[1].split() if ":" in text else []
    h = hashlib.sha256(common)
    h.update("\0".join(arguments).encode())
    for path in [entry["file"]] + paths:
        h.update(b"\0" + path.encode() + b"\0")
        try:
            h.update(contents.of(pathlib.Path(entry["directory"], path)))
        except OSError:
            return ""
    return h.hexdigest()


def check(entry: dict, build: pathlib.Path, passed: pathlib.Path, common: bytes, clang: str,
          contents: Contents) -> str:
    """Checks one file; the findings, empty when it passes."""
    key = digest(entry, common, clang, contents)
    if key and (passed / key).exists():
        return ""
    run = subprocess.run(["clang-tidy", "-p", str(build), "--quiet", entry["file"]], capture_output=True)
    lines = (run.stdout + run.stderr).decode(errors="replace").splitlines()
    findings = "\n".join(line for line in lines if not NOISE.match(line))
    if run.returncode != 0:
        return findings or f"clang-tidy failed on {entry['file']} with status {run.returncode}"
    if findings.strip():
        return findings
    if key:
        (passed / key).touch()
    return ""


def main() -> int:
    build = pathlib.Path(sys.argv[1]).resolve()
    jobs = int(sys.argv[2])
    root = pathlib.Path(__file__).resolve().parent.parent
    sources = tracked_sources(root)
    entries = [e for e in json.loads((build / "compile_commands.json").read_text())
               if str(pathlib.Path(e["directory"], e["file"]).resolve()) in sources]
    compiled = {str(pathlib.Path(e["directory"], e["file"]).resolve()) for e in entries}
    unchecked = sorted(name for path, name in sources.items()
                       if path not in compiled and not name.startswith(OTHER_PRESETS))
    for name in unchecked:
        print(f"{name}: not in {build}/compile_commands.json (configure the build again)")
    passed = build / "tidy-passed"
    passed.mkdir(exist_ok=True)
    version = subprocess.run(["clang-tidy", "--version"], capture_output=True, check=True).stdout
    configs = subprocess.run(["git", "ls-files", "-z", ".clang-tidy", "**/.clang-tidy"], cwd=root, check=True,
                             capture_output=True).stdout.decode().split("\0")
    common = version + b"".join(name.encode() + b"\0" + (root / name).read_bytes() for name in configs if name)
    clang = clang_beside_tidy()
    contents = Contents()
    failed = False
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for findings in pool.map(lambda e: check(e, build, passed, common, clang, contents), entries):
            if findings:
                print(findings)
                failed = True
    return 1 if failed or unchecked else 0


if __name__ == "__main__":
    sys.exit(main())
