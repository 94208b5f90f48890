"""Tests of macos_pick.sh over small stub wheels, with this interpreter's pip: out of a folder of
every wheel, as the release's is, pip for a Mac's platform takes the macosx wheel of that
platform; and the script fails on each fault it is there to find, in the folder or in the pick."""

import base64
import hashlib
import os
import shutil
import subprocess
import sys
import zipfile
from pathlib import Path

import pytest

SCRIPT = Path(__file__).with_name("macos_pick.sh")
MACOS = {"arm64": "macosx_11_0_arm64", "x86_64": "macosx_10_15_x86_64"}
# The release folder's wheels (scripts/wheel.sh) by platform tag, and its source distribution.
RELEASE = [*MACOS.values(), "manylinux_2_17_x86_64.manylinux2014_x86_64",
           "manylinux_2_17_aarch64.manylinux2014_aarch64", "musllinux_1_2_x86_64", "musllinux_1_2_aarch64"]


def wheel(directory: Path, platform_tag: str, version: str = "1.0.0") -> Path:
    """A wheel pip installs: the package, an extension whose bytes name the wheel, and a dist-info
    of METADATA, WHEEL (its Tag lines the file name's) and RECORD."""
    stem = f"quarn-{version}-cp310-abi3-{platform_tag}"
    info = f"quarn-{version}.dist-info"
    tags = "".join(f"Tag: cp310-abi3-{tag}\n" for tag in platform_tag.split("."))
    files = {"quarn/__init__.py": b"", "quarn/_native.abi3.so": f"stub extension of {stem}\n".encode(),
             f"{info}/METADATA": f"Metadata-Version: 2.1\nName: quarn\nVersion: {version}\n".encode(),
             f"{info}/WHEEL": f"Wheel-Version: 1.0\nGenerator: test\nRoot-Is-Purelib: false\n{tags}".encode()}
    digest = lambda data: base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    record = "".join(f"{name},sha256={digest(data)},{len(data)}\n" for name, data in files.items())
    path = directory / f"{stem}.whl"
    with zipfile.ZipFile(path, "w") as z:
        for name, data in files.items():
            z.writestr(name, data)
        z.writestr(f"{info}/RECORD", record + f"{info}/RECORD,,\n")
    return path


def dist(directory: Path) -> Path:
    """A release folder: its wheels (RELEASE) and its source distribution."""
    folder = directory / "dist"
    folder.mkdir()
    for tag in RELEASE:
        wheel(folder, tag)
    (folder / "quarn-1.0.0.tar.gz").write_bytes(b"never read: pip takes wheels alone here\n")
    return folder


# This interpreter, its pip install made faulty: "flip" changes the first byte of the installed
# module after installing; "newer" installs for the next system after the one asked.
WRAPPER = """
import subprocess, sys
from pathlib import Path
NEXT = {"macosx_11_0_arm64": "macosx_12_0_arm64", "macosx_10_15_x86_64": "macosx_11_0_x86_64"}
args = sys.argv[1:]
install = args[:3] == ["-m", "pip", "install"]
if install and MODE == "newer":
    at = args.index("--platform") + 1
    args[at] = NEXT.get(args[at], args[at])
rc = subprocess.call([sys.executable, *args])
if install and rc == 0 and MODE == "flip":
    module = Path(args[args.index("--target") + 1], "quarn", "_native.abi3.so")
    data = bytearray(module.read_bytes())
    data[0] ^= 1
    module.write_bytes(bytes(data))
sys.exit(rc)
"""


def run(tmp_path: Path, folder: Path, arches: list[str], mode: str | None = None) -> subprocess.CompletedProcess:
    python = sys.executable
    if mode:
        python = tmp_path / f"python-{mode}"
        python.write_text(f"#!{sys.executable}\nMODE = {mode!r}\n{WRAPPER}")
        python.chmod(0o755)
    before = {p.name: p.read_bytes() for p in folder.iterdir()}
    result = subprocess.run(["bash", str(SCRIPT), str(folder), *arches], capture_output=True, text=True,
                            env={**os.environ, "PYTHON": str(python)})
    assert {p.name: p.read_bytes() for p in folder.iterdir()} == before, "the script changed DIST"
    return result


@pytest.mark.parametrize("arch", MACOS)
def test_picks_the_wheel_of_the_platform(tmp_path, arch):
    folder = dist(tmp_path)
    result = run(tmp_path, folder, [arch])
    assert result.returncode == 0, result.stdout + result.stderr
    tag = MACOS[arch]
    floor, newer, seed = {"arm64": ("11_0", "15_0", "12_0"), "x86_64": ("10_15", "14_0", "11_0")}[arch]
    line = (f"macos-pick: macosx_{floor}_{arch} and macosx_{newer}_{arch} (Python 3.10 and 3.14): pip takes "
            f"quarn-1.0.0-cp310-abi3-{tag}.whl of {len(RELEASE)} wheels, its extension unchanged; a copy tagged "
            f"macosx_{seed}_{arch}: refused (taken for macosx_{seed}_{arch})")
    if arch == "x86_64":
        line += "; macosx_10_14_x86_64: none"
    assert result.stdout.splitlines() == [line], result.stdout + result.stderr


ARM = "quarn-1.0.0-cp310-abi3-macosx_11_0_arm64.whl"
ARM_12 = "quarn-1.0.0-cp310-abi3-macosx_12_0_arm64.whl"
# case: (architecture, the change to the release folder, the faulty pip (WRAPPER's mode), the
# fail line's message, {dist} the folder)
FAILURES = {
    "no arm64 wheel of the floor: the only one renamed for a newer system": (
        "arm64", lambda d: (d / ARM).rename(d / ARM_12), None, "{dist} holds 0 wheels for macosx_11_0_arm64"),
    "two arm64 wheels, one of an older version": (
        "arm64", lambda d: wheel(d, MACOS["arm64"], "0.9.0"), None, "{dist} holds 2 wheels for macosx_11_0_arm64"),
    # Its module the wheel's: only the name in pip's report tells them apart.
    "a copy of the arm64 wheel tagged for a newer system beside it, which pip takes for macOS 15": (
        "arm64", lambda d: shutil.copy(d / ARM, d / ARM_12), None,
        f"pip took {ARM_12} for macosx_15_0_arm64, Python 3.10, not {ARM}"),
    "a wheel tagged for an older system beside the x86_64 wheel, which pip takes for macOS 10.14": (
        "x86_64", lambda d: wheel(d, "macosx_10_9_x86_64"), None,
        "pip installed a wheel for macosx_10_14_x86_64, older than the wheel's system"),
    "one byte of the module changed after pip installs it": (
        "arm64", None, "flip", "the module installed for macosx_11_0_arm64 is not the wheel's"),
    "pip taking the wheel for a newer system than the one asked": (
        "arm64", None, "newer",
        f"pip took {ARM_12} for macosx_11_0_arm64, Python 3.10, not {ARM}, out of the wheels and its copy {ARM_12}"),
}


@pytest.mark.parametrize("case", FAILURES)
def test_fails(tmp_path, case):
    arch, change, mode, message = FAILURES[case]
    folder = dist(tmp_path)
    if change:
        change(folder)
    result = run(tmp_path, folder, [arch], mode)
    assert result.returncode == 1, result.stdout + result.stderr
    failed = [line for line in result.stderr.splitlines() if "FAILED" in line]
    assert failed == [f"macos-pick: FAILED: {message.format(dist=folder)}"], result.stdout + result.stderr
