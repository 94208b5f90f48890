"""Tests of floor.py over small shared objects built here with the host's gcc, bare and in wheels."""

import platform
import shutil
import subprocess
import sys
import zipfile
from pathlib import Path

import pytest

FLOOR = Path(__file__).with_name("floor.py")
pytestmark = pytest.mark.skipif(not (shutil.which("gcc") and shutil.which("readelf")),
                                reason="needs gcc and readelf (binutils)")

OLD = "#include <string.h>\nsize_t f(const char *s, char *d) { memcpy(d, s, 4); return strlen(s); }\n"
# Pointers in data: relative relocations for the linker to pack.
POINTERS = "#include <string.h>\nstatic int a, b, c;\nint *t[] = {&a, &b, &c, &a, &b, &c};\n" \
           "size_t f(const char *s) { return strlen(s) + *t[0]; }\n"

# name: (source, language, extra link arguments, arguments to floor.py, faults expected: each a
# text one FAIL line holds, every FAIL line matching one of them; none: it passes)
OBJECTS = {
    "old": (OLD, "c", [], [], []),
    "getrandom": ("#include <sys/random.h>\nlong f(void *p) { return getrandom(p, 8, 0); }\n", "c", [], [],
                  ["needs GLIBC_2.25 (getrandom), newer than glibc 2.17"]),
    "getrandom-floor-2.25": ("#include <sys/random.h>\nlong f(void *p) { return getrandom(p, 8, 0); }\n", "c", [],
                             ["--glibc", "2.25"], []),
    # The floor's boundary: a version past it fails, the floor's own passes.
    "cxa_thread_atexit_impl-2.18": (
        "extern int __cxa_thread_atexit_impl(void (*)(void *), void *, void *);\n"
        "int f(void (*d)(void *), void *o) { return __cxa_thread_atexit_impl(d, o, 0); }\n", "c", [], [],
        ["needs GLIBC_2.18 (__cxa_thread_atexit_impl), newer than glibc 2.17"]),
    "secure_getenv-2.17": (
        "#define _GNU_SOURCE\n#include <stdlib.h>\nchar *f(const char *n) { return secure_getenv(n); }\n",
        "c", [], [], []),
    # A variable of the loader's private interface.
    "libc_enable_secure": ("extern int __libc_enable_secure;\nint f(void) { return __libc_enable_secure; }\n",
                           "c", ["-l:ld-linux-x86-64.so.2"], [],
                           ["needs GLIBC_PRIVATE (__libc_enable_secure) (glibc's private interface)"]),
    "arc4random": ("#include <stdlib.h>\nunsigned f(void) { return arc4random(); }\n", "c", [], [],
                   ["needs GLIBC_2.36 (arc4random), newer than glibc 2.17"]),
    "libcurl": ("#include <curl/curl.h>\nvoid *f(void) { return curl_easy_init(); }\n", "c", ["-lcurl"], [],
                ["needs libcurl.so.4, outside the manylinux2014 policy"]),
    # libz is the policy's; its newer versions are not.
    "libz-crc32_z": ("#include <zlib.h>\nunsigned long f(const unsigned char *p) { return crc32_z(0, p, 4); }\n",
                     "c", ["-lz"], [], ["needs ZLIB_1.2.9 (crc32_z), beyond what the manylinux2014 policy allows"]),
    "libstdc++-cxx11-string": ("#include <string>\nstd::string f(const std::string &a) { return a + \"x\"; }\n",
                               "c++", [], [], ["needs GLIBCXX_3.4.21 (", "beyond what the manylinux2014 policy"]),
    "packed-relocations": (POINTERS, "c", ["-Wl,-z,pack-relative-relocs"], [],
                           ["packs its relative relocations (a .relr.dyn section, DT_RELR, DT_RELRSZ, "
                            "the version GLIBC_ABI_DT_RELR), which loaders before glibc 2.36 refuse"]),
}

# Passing objects whose highest GLIBC_ version is what they were written to need.
HIGHEST = {"secure_getenv-2.17": "GLIBC_2.17", "getrandom-floor-2.25": "GLIBC_2.25"}


def build(directory: Path, name: str, source: str, language: str, extra: list[str]) -> Path:
    compiler = "g++" if language == "c++" else "gcc"
    if shutil.which(compiler) is None:
        pytest.skip(f"needs {compiler}")
    out = directory / f"{name}.so"
    run = subprocess.run([compiler, "-x", language, "-shared", "-fPIC", "-O2", "-o", str(out), "-", *extra],
                         input=source, capture_output=True, text=True)
    if run.returncode != 0:
        pytest.skip(f"this toolchain cannot build the {name} object: {run.stderr.strip()[:200]}")
    return out


def floor(*args) -> tuple[int, list[str], list[str]]:
    run = subprocess.run([sys.executable, str(FLOOR), *map(str, args)], capture_output=True, text=True)
    lines = run.stdout.splitlines()
    return run.returncode, [l for l in lines if " FAIL " in l], [l for l in lines if " FAIL " not in l]


def assert_faults(failed: list[str], expected: list[str]) -> None:
    for text in expected:
        assert any(text in line for line in failed), (text, failed)
    for line in failed:
        assert any(text in line for text in expected), ("unexpected fault", line)


@pytest.mark.parametrize("name", OBJECTS)
def test_shared_object(tmp_path, name):
    source, language, extra, args, expected = OBJECTS[name]
    so = build(tmp_path, name, source, language, extra)
    rc, failed, passed = floor(*args, so)
    assert_faults(failed, expected)
    assert rc == (1 if expected else 0)
    if not expected:
        assert len(passed) == 1 and passed[0].startswith(f"floor: {so}: x86_64, GLIBC_2."), passed
        assert passed[0].endswith("needs libc.so.6"), passed
        if name in HIGHEST:
            assert f": x86_64, {HIGHEST[name]}, " in passed[0], passed


def as_aarch64(so: Path) -> Path:
    """The object with its ELF header's machine set to AArch64: enough for what the checker reads."""
    data = bytearray(so.read_bytes())
    data[18:20] = (183).to_bytes(2, "little")  # EM_AARCH64
    out = so.with_name("aarch64-" + so.name)
    out.write_bytes(bytes(data))
    return out


@pytest.fixture(scope="module")
def objects(tmp_path_factory):
    """An x86_64 object of old symbols, the same marked aarch64, and one needing glibc 2.25."""
    d = tmp_path_factory.mktemp("objects")
    if platform.machine() != "x86_64":
        pytest.skip("the wheel cases build x86_64 objects")
    old = build(d, "old", OLD, "c", [])
    new = build(d, "new", OBJECTS["getrandom"][0], "c", [])
    return {"x86_64": old, "aarch64": as_aarch64(old), "new": new}


def wheel(directory: Path, platform_tag: str, members: dict[str, bytes]) -> Path:
    path = directory / f"quarn-1.0.0-cp310-abi3-{platform_tag}.whl"
    with zipfile.ZipFile(path, "w") as z:
        z.writestr("quarn-1.0.0.dist-info/WHEEL", "Wheel-Version: 1.0\n")
        z.writestr("quarn/__init__.py", "")
        for name, data in members.items():
            z.writestr(name, data)
    return path


X86 = "manylinux_2_17_x86_64.manylinux2014_x86_64"
ARM = "manylinux_2_17_aarch64.manylinux2014_aarch64"
# (platform tag, {member: object}, faults expected, objects reported as passing)
WHEELS = {
    "x86_64 wheel, extension and a bundled library": (
        X86, {"quarn/_native.abi3.so": "x86_64", "quarn.libs/libextra-1a2b.so.1.2": "x86_64"}, [], 2),
    "aarch64 wheel": (ARM, {"quarn/_native.abi3.so": "aarch64"}, [], 1),
    "x86_64 object in an aarch64 wheel": (
        ARM, {"quarn/_native.abi3.so": "x86_64"}, ["quarn/_native.abi3.so: an x86_64 object in an aarch64 wheel"], 0),
    "aarch64 object in an x86_64 wheel": (
        X86, {"quarn/_native.abi3.so": "x86_64", "quarn.libs/libz-9f.so.1": "aarch64"},
        ["quarn.libs/libz-9f.so.1: an aarch64 object in an x86_64 wheel"], 1),
    "one object of two too new": (
        X86, {"quarn/_native.abi3.so": "new", "quarn/helper.so": "x86_64"},
        ["quarn/_native.abi3.so: needs GLIBC_2.25 (getrandom)"], 1),
    "no shared object": (X86, {}, ["holds no shared object"], 0),
    "not an ELF file": (X86, {"quarn/_native.abi3.so": None}, ["quarn/_native.abi3.so: not an ELF file"], 0),
    "tag of no architecture": ("any", {"quarn/_native.abi3.so": "x86_64"}, ["names no single architecture"], 0),
}


@pytest.mark.parametrize("case", WHEELS)
def test_wheel(tmp_path, objects, case):
    tag, members, expected, passing = WHEELS[case]
    data = {m: objects[kind].read_bytes() if kind else b"not ELF\n" for m, kind in members.items()}
    path = wheel(tmp_path, tag, data)
    rc, failed, passed = floor(path)
    assert_faults(failed, expected)
    assert rc == (1 if expected else 0)
    assert len(passed) == passing, passed
    arch = "aarch64" if tag == ARM else "x86_64"
    assert all(line.startswith(f"floor: {path}:quarn") and f": {arch}, GLIBC_2." in line for line in passed), passed


def test_not_a_zip_file(tmp_path):
    path = tmp_path / f"quarn-1.0.0-cp310-abi3-{X86}.whl"
    path.write_bytes(b"not a zip\n")
    assert floor(path) == (1, [f"floor: FAIL {path}: not a zip file"], [])


def test_several_paths_fail_when_one_fails(objects):
    rc, failed, passed = floor(objects["x86_64"], objects["new"], objects["aarch64"])
    assert rc == 1 and len(failed) == 1 and len(passed) == 2
    assert f"{objects['new']}: needs GLIBC_2.25" in failed[0]
