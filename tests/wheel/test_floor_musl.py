"""Tests of floor.py's musl floor over small shared objects built here with the host's gcc against
stand-ins for musl's C library (an old one and a newer one), bare and in wheels; and against
Debian's musl 1.2.3 where it is installed."""

import platform
import shutil
import subprocess
import sys
import zipfile
from pathlib import Path

import pytest

FLOOR = Path(__file__).with_name("floor.py")
pytestmark = pytest.mark.skipif(not (shutil.which("gcc") and shutil.which("readelf")) or platform.machine() != "x86_64",
                                reason="needs gcc and readelf (binutils) on x86_64")

MUSL = "libc.musl-x86_64.so.1"
# The functions of each stand-in C library: the newer one has what musl 1.2.5 added.
OLD_LIBC = ["malloc", "free", "strlen", "memcpy", "getrandom"]
NEW_LIBC = OLD_LIBC + ["preadv2", "pwritev2"]
DEBIAN_MUSL = Path("/usr/lib/x86_64-linux-musl/libc.so")

OLD = "#include <stddef.h>\nsize_t strlen(const char *);\nvoid *memcpy(void *, const void *, size_t);\n" \
      "size_t f(const char *s, char *d) { memcpy(d, s, 4); return strlen(s); }\n"
PREADV2 = "#include <stddef.h>\nstruct iovec;\nlong preadv2(int, const struct iovec *, int, long, int);\n" \
          "long pwritev2(int, const struct iovec *, int, long, int);\n" \
          "long f(int fd, const struct iovec *v) { return preadv2(fd, v, 1, 0, 0) + pwritev2(fd, v, 1, 0, 0); }\n"
WEAK_PREADV2 = "struct iovec;\n__attribute__((weak)) long preadv2(int, const struct iovec *, int, long, int);\n" \
               "long f(int fd, const struct iovec *v) { return preadv2 ? preadv2(fd, v, 1, 0, 0) : -1; }\n"
PYTHON = "void *PyLong_FromLong(long);\nvoid *f(long v) { return PyLong_FromLong(v); }\n"
POINTERS = "static int a, b, c;\nint *t[] = {&a, &b, &c, &a, &b, &c};\nint f(void) { return *t[0]; }\n"
WRAPPED = "void __wrap___cxa_rethrow(void);\nvoid f(void) { __wrap___cxa_rethrow(); }\n"


def gcc(out: Path, source: str, *args: str) -> Path:
    run = subprocess.run(["gcc", "-shared", "-fPIC", "-O2", "-fno-builtin", "-o", str(out), "-x", "c", "-", "-x", "none", *args],
                         input=source, capture_output=True, text=True)
    if run.returncode != 0:
        pytest.skip(f"this toolchain cannot build {out.name}: {run.stderr.strip()[:200]}")
    return out


@pytest.fixture(scope="module")
def libcs(tmp_path_factory):
    """Stand-ins for an old and a newer musl C library, each under musl's name (and the old one
    under aarch64's), zig's name of it, and a libgcc_s."""
    d = tmp_path_factory.mktemp("libc")
    made = {}
    for name, functions, soname in (("old", OLD_LIBC, MUSL), ("new", NEW_LIBC, MUSL),
                                    ("old-aarch64", OLD_LIBC, "libc.musl-aarch64.so.1"),
                                    ("gcc_s", ["_Unwind_RaiseException"], "libgcc_s.so.1")):
        (d / name).mkdir()
        made[name] = gcc(d / name / soname, "".join(f"void {f}(void) {{}}\n" for f in functions),
                         "-nostdlib", f"-Wl,-soname,{soname}")
    made["zig"] = gcc(d / "libc.so", "void strlen(void) {}\nvoid memcpy(void) {}\n", "-nostdlib", "-Wl,-soname,libc.so")
    return made


def build(directory: Path, name: str, source: str, libcs: dict, link: str = "old", extra=()) -> Path:
    """An object of SOURCE linked against the stand-in LINK (glibc: the host's own C library)."""
    out = directory / f"{name}.so"
    if link == "glibc":
        return gcc(out, source, *extra)
    return gcc(out, source, "-nostdlib", "-Wl,--no-as-needed", str(libcs[link]), *extra)


def floor(*args) -> tuple[int, list[str], list[str]]:
    run = subprocess.run([sys.executable, str(FLOOR), *map(str, args)], capture_output=True, text=True)
    lines = run.stdout.splitlines()
    return run.returncode, [l for l in lines if " FAIL " in l], [l for l in lines if " FAIL " not in l]


def assert_faults(failed: list[str], expected: list[str]) -> None:
    for text in expected:
        assert any(text in line for line in failed), (text, failed)
    for line in failed:
        assert any(text in line for text in expected), ("unexpected fault", line)


# name: (source, stand-in linked against, extra link arguments, the C library held to, faults
# expected: each a text one FAIL line holds, every FAIL line matching one of them; none: it passes)
OBJECTS = {
    "old functions": (OLD, "old", [], "old", []),
    "functions of a newer musl": (PREADV2, "old", [], "old",
                                  ["needs preadv2, pwritev2, which the musl floor's C library ("]),
    "the same against a floor that has them": (PREADV2, "new", [], "new", []),
    "weak reference to a newer function": (WEAK_PREADV2, "old", [], "old", []),
    "the interpreter's functions": (PYTHON, "old", [], "old", []),
    "a wrapped function left unresolved": (WRAPPED, "old", [], "old",
                                           ["needs __wrap___cxa_rethrow, which the musl floor's C library"]),
    "libgcc_s": (OLD, "old", ["-L{gcc_s}", "-l:libgcc_s.so.1"], "old",
                 ["needs libgcc_s.so.1, outside the musllinux policy's libraries"]),
    "packed relocations": (POINTERS, "old", ["-Wl,-z,pack-relative-relocs"], "old",
                           ["packs its relative relocations (a .relr.dyn section, DT_RELR, DT_RELRSZ), "
                            "which musl's loader applies only from 1.2.4 on"]),
}


@pytest.mark.parametrize("name", OBJECTS)
def test_shared_object(tmp_path, libcs, name):
    source, link, extra, held_to, expected = OBJECTS[name]
    extra = [a.format(gcc_s=libcs["gcc_s"].parent) for a in extra]
    so = build(tmp_path, name.replace(" ", "-"), source, libcs, link, extra)
    rc, failed, passed = floor("--musl-libc", libcs[held_to], so)
    assert_faults(failed, expected)
    assert rc == (1 if expected else 0)
    if expected:
        assert passed == []
    else:
        assert passed == [f"floor: {so}: x86_64, musl, needs {MUSL}"]


def as_aarch64(so: Path) -> Path:
    """The object with its ELF header's machine set to AArch64: enough for what the checker reads."""
    data = bytearray(so.read_bytes())
    data[18:20] = (183).to_bytes(2, "little")  # EM_AARCH64
    out = so.with_name("aarch64-" + so.name)
    out.write_bytes(bytes(data))
    return out


@pytest.fixture(scope="module")
def objects(tmp_path_factory, libcs):
    d = tmp_path_factory.mktemp("objects")
    return {"x86_64": build(d, "old", OLD, libcs), "aarch64": as_aarch64(build(d, "arm", OLD, libcs, "old-aarch64")),
            "new": build(d, "new", PREADV2, libcs),
            "zig": gcc(d / "zig.so", OLD, "-nostdlib", str(libcs["zig"])), "glibc": build(d, "glibc", OLD, libcs, "glibc")}


def wheel(directory: Path, platform_tag: str, members: dict[str, bytes]) -> Path:
    path = directory / f"quarn-1.0.0-cp310-abi3-{platform_tag}.whl"
    with zipfile.ZipFile(path, "w") as z:
        z.writestr("quarn-1.0.0.dist-info/WHEEL", "Wheel-Version: 1.0\n")
        for name, data in members.items():
            z.writestr(name, data)
    return path


X86 = "musllinux_1_2_x86_64"
ARM = "musllinux_1_2_aarch64"
EXT = "quarn/_native.abi3.so"
# (platform tag, {member: object}, C libraries held to (stand-ins by architecture), faults
# expected, objects reported as passing)
WHEELS = {
    "x86_64 wheel": (X86, {EXT: "x86_64"}, ["x86_64"], [], 1),
    "aarch64 wheel": (ARM, {EXT: "aarch64"}, ["x86_64", "aarch64"], [], 1),
    "aarch64 wheel, no aarch64 C library given": (
        ARM, {EXT: "aarch64"}, ["x86_64"], [f"{EXT}: a musl object, and no aarch64 musl C library"], 0),
    "x86_64 object in an aarch64 wheel": (ARM, {EXT: "x86_64"}, ["x86_64", "aarch64"],
                                          [f"{EXT}: an x86_64 object in an aarch64 wheel"], 0),
    "one object of two too new": (X86, {EXT: "new", "quarn/helper.so": "x86_64"}, ["x86_64"],
                                  [f"{EXT}: needs preadv2, pwritev2"], 1),
    "zig's name of the C library": (X86, {EXT: "zig"}, ["x86_64"], [
        f"{EXT}: needs libc.so, outside the musllinux policy's libraries (musl's C library is named {MUSL})"], 0),
    "a glibc object in a musl wheel": (X86, {EXT: "glibc"}, ["x86_64"], [
        f"{EXT}: needs libc.so.6, outside the musllinux policy's libraries", f"{EXT}: needs the symbol versions GLIBC_2."], 0),
    "a musl object in a glibc wheel": ("manylinux_2_17_x86_64.manylinux2014_x86_64", {EXT: "x86_64"}, ["x86_64"],
                                       [f"{EXT}: needs {MUSL}, outside the manylinux2014 policy's libraries"], 0),
    "tags of both C libraries": (f"manylinux_2_17_x86_64.{X86}", {EXT: "x86_64"}, ["x86_64"],
                                 ["its platform tags name both glibc and musl"], 0),
}


@pytest.mark.parametrize("case", WHEELS)
def test_wheel(tmp_path, libcs, objects, case):
    tag, members, held_to, expected, passing = WHEELS[case]
    references = {"x86_64": libcs["old"], "aarch64": as_aarch64(libcs["old"])}
    path = wheel(tmp_path, tag, {m: objects[kind].read_bytes() for m, kind in members.items()})
    rc, failed, passed = floor(*[a for arch in held_to for a in ("--musl-libc", references[arch])], path)
    assert_faults(failed, expected)
    assert rc == (1 if expected else 0)
    assert len(passed) == passing, passed
    arch = "aarch64" if tag == ARM else "x86_64"
    assert all(l.startswith(f"floor: {path}:quarn") and l.endswith(f": {arch}, musl, needs libc.musl-{arch}.so.1")
               for l in passed), passed


def test_usage_errors(tmp_path, libcs, objects):
    # Two C libraries for one architecture; a file that is no C library.
    for args in (["--musl-libc", libcs["old"], "--musl-libc", libcs["new"]], ["--musl-libc", libcs["gcc_s"]],
                 ["--musl-libc", tmp_path / "missing.so"]):
        run = subprocess.run([sys.executable, str(FLOOR), *map(str, args), str(objects["x86_64"])],
                             capture_output=True, text=True)
        assert run.returncode == 2 and "--musl-libc" in run.stderr and run.stdout == "", (args, run)


@pytest.mark.skipif(not DEBIAN_MUSL.is_file(), reason=f"needs Debian's musl package ({DEBIAN_MUSL})")
def test_debian_musl(objects):
    """Debian 12's musl (1.2.3) lacks what musl 1.2.5 added and has what the old object needs."""
    version = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", "musl"], capture_output=True, text=True).stdout
    if not version.startswith("1.2.3-"):
        pytest.skip(f"Debian's musl here is {version or 'unknown'}, not 1.2.3")
    assert floor("--musl-libc", DEBIAN_MUSL, objects["x86_64"])[:2] == (0, [])
    rc, failed, _ = floor("--musl-libc", DEBIAN_MUSL, objects["new"])
    assert rc == 1 and len(failed) == 1 and "needs preadv2, pwritev2, which" in failed[0], failed
