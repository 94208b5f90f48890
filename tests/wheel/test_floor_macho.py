"""Tests of floor_macho.py over small Mach-O files built here with zig (compiling) and ld64.lld
(linking against libSystem's text stub), bare and in wheels: one breaking each rule, and ones that
pass, for arm64 and x86_64."""

import glob
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
from pathlib import Path

import pytest

from test_floor import wheel

FLOOR = Path(__file__).with_name("floor_macho.py")
EXPORT = "_PyInit__native"
TARGETS = {"arm64": ("aarch64", "11.0"), "x86_64": ("x86_64", "10.15")}
TAGS = {"arm64": "macosx_11_0_arm64", "x86_64": "macosx_10_15_x86_64"}


def pythons() -> list[str]:
    """This interpreter and those of the wheel script's tools venvs (scripts/zig-env.sh)."""
    cache = os.environ.get("QUARN_WHEEL_CACHE") or os.path.join(
        os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "quarn", "wheel-deps")
    venvs = sorted(glob.glob(os.path.join(cache, "tools-*", "bin", "python")), reverse=True)
    return [sys.executable] + [p for p in venvs if os.access(p, os.X_OK)]


def has_module(python: str, module: str) -> bool:
    return subprocess.run([python, "-c", f"import {module}"], capture_output=True).returncode == 0


def find_python() -> str | None:
    """An interpreter that has abi3info: this one, or a tools venv's."""
    return next((p for p in pythons() if has_module(p, "abi3info")), None)


def find_zig() -> str | None:
    """ZIG, zig on PATH, or the ziglang package of this interpreter or of a tools venv."""
    if "ZIG" in os.environ:
        return os.environ["ZIG"] if os.access(os.environ["ZIG"], os.X_OK) else None
    if shutil.which("zig"):
        return shutil.which("zig")
    for python in pythons():
        run = subprocess.run([python, "-c", "import os, ziglang; print(os.path.dirname(ziglang.__file__))"],
                             capture_output=True, text=True)
        if run.returncode == 0 and os.access(zig := os.path.join(run.stdout.strip(), "zig"), os.X_OK):
            return zig
    return None


PYTHON, ZIG = find_python() or "", find_zig() or ""
LLD = os.environ.get("LD64_LLD") or shutil.which("ld64.lld-22") or shutil.which("ld64.lld") or ""
MISSING = [what for what, found in (("zig (ZIG, PATH or the wheel script's tools venv)", ZIG),
                                   ("ld64.lld-22 (Debian's lld-22; or LD64_LLD)", LLD),
                                   ("abi3info (in this interpreter or the tools venv)", PYTHON)) if not found]
# The test command sets QUARN_WHEEL_TOOLS_REQUIRED=1 once the wheels' tools are there: then a
# missing tool fails the run rather than skipping it.
REQUIRED = os.environ.get("QUARN_WHEEL_TOOLS_REQUIRED") == "1"
if MISSING and REQUIRED:
    raise RuntimeError("QUARN_WHEEL_TOOLS_REQUIRED=1, but the Mach-O floor's tests need " + ", ".join(MISSING))
pytestmark = pytest.mark.skipif(bool(MISSING), reason="needs " + ", ".join(MISSING))


def module(decls: str = "", call: str = "", attr: str = "", more: str = "") -> str:
    """An extension's source: PyInit__native calls malloc, free, strlen, memcpy and getenv and
    two of Python's functions (one of the stable ABI alone); DECLS and CALL add to it."""
    return f"""#include <stdlib.h>
#include <string.h>
typedef struct _object PyObject;
PyObject *PyLong_FromLong(long);
void _Py_Dealloc(PyObject *);
{decls}
__attribute__(({attr}visibility("default"))) PyObject *PyInit__native(void) {{
  const char *v = getenv("QUARN");
  size_t n = v ? strlen(v) : 0;
  char *p = malloc(n + 1);
  if (!p) return 0;
  memcpy(p, v ? v : "", n + 1);
  PyObject *o = PyLong_FromLong((long)strlen(p));
  free(p);
  {call}
  if (o && n > 99) _Py_Dealloc(o);
  return o;
}}
{more}"""


def stub(install_name: str, symbols: list[str]) -> str:
    """A library's text stub for both architectures."""
    return (f"--- !tapi-tbd\ntbd-version: 4\ntargets: [ arm64-macos, x86_64-macos ]\ninstall-name: '{install_name}'\n"
            f"exports:\n  - targets: [ arm64-macos, x86_64-macos ]\n    symbols: [ {', '.join(symbols)} ]\n...\n")


def load_commands(data: bytes | bytearray):
    ncmds = struct.unpack_from("<I", data, 16)[0]
    at = 32
    for _ in range(ncmds):
        cmd, size = struct.unpack_from("<II", data, at)
        yield cmd, at, size
        at += size


def patch_command(cmd_wanted: int, offset: int, value: int):
    """A patch of a 32-bit field of the first load command CMD_WANTED."""
    def patch(data: bytearray) -> None:
        at = next(at for cmd, at, _ in load_commands(data) if cmd == cmd_wanted)
        struct.pack_into("<I", data, at + offset, value)
    return patch


def patch_u32(offset: int, value: int):
    """A patch of the 32-bit field at OFFSET of the file: the Mach-O header's (magic, cputype,
    cpusubtype, ...) below 32, the first load command's from there."""
    def patch(data: bytearray) -> None:
        struct.pack_into("<I", data, offset, value)
    return patch


def truncate(size: int):
    """A patch that cuts the file to SIZE bytes."""
    def patch(data: bytearray) -> None:
        del data[size:]
    return patch


def patch_symbols(undefined: bool = False, name: str = "", type_or: int = 0, type_clear: int = 0,
                  desc_or: int = 0, desc_clear: int = 0):
    """A patch of the symbol table's undefined entries, or of those of a NAME: bits set or cleared
    in n_type and n_desc (leaving what they said to the loader's own tables, or saying what those
    do not)."""
    def patch(data: bytearray) -> None:
        symtab = next(at for cmd, at, _ in load_commands(data) if cmd == 0x2)
        symoff, nsyms, stroff = struct.unpack_from("<III", data, symtab + 8)
        for entry in range(symoff, symoff + 16 * nsyms, 16):
            strx, ntype, _, desc = struct.unpack_from("<IBBH", data, entry)
            named = data[stroff + strx:data.index(b"\0", stroff + strx)].decode()
            if (undefined and ntype & 0x0E == 0 and ntype & 0x01) or named == name:
                struct.pack_into("<B", data, entry + 4, ntype & ~type_clear | type_or)
                struct.pack_into("<H", data, entry + 6, desc & ~desc_clear | desc_or)
    return patch


def clear_weak_import_opcodes(data: bytearray) -> None:
    """Clears the bind opcodes' weak-import flag of _getentropy, leaving it to the symbol table."""
    assert b"\x41_getentropy\0" in data
    data[:] = data.replace(b"\x41_getentropy\0", b"\x40_getentropy\0")


def lazy_weak_import(data: bytearray) -> None:
    """Sets the weak-import flag of _getenv in the lazy-bind opcodes, which alone bind it."""
    info = next(at for cmd, at, _ in load_commands(data) if cmd == 0x80000022)  # LC_DYLD_INFO_ONLY
    start, size = struct.unpack_from("<II", data, info + 32)
    bind, bind_size = struct.unpack_from("<II", data, info + 16)
    at = data.find(b"\x40_getenv\0", start, start + size)
    assert at >= 0 and data.find(b"_getenv\0", bind, bind + bind_size) < 0
    data[at] = 0x41


def flip_text(data: bytearray) -> None:
    """Flips a bit of the first byte of __text (after the link, so after signing)."""
    for cmd, at, _ in load_commands(data):
        if cmd == 0x19:  # LC_SEGMENT_64: its sections of 80 bytes each follow its 72
            for i in range(struct.unpack_from("<I", data, at + 64)[0]):
                section = at + 72 + 80 * i
                if data[section:section + 16].rstrip(b"\0") == b"__text":
                    data[struct.unpack_from("<I", data, section + 48)[0]] ^= 0x01
                    return
    raise AssertionError("no __text section")


def signature(data: bytearray) -> tuple[int, int]:
    """LC_CODE_SIGNATURE's offset and size of the file's code signature."""
    at = next(at for cmd, at, _ in load_commands(data) if cmd == 0x1D)
    return struct.unpack_from("<II", data, at + 8)


def flip_last_page(data: bytearray) -> None:
    """Flips a bit of the byte before the code signature (padding after the string table), in the
    last page the signature hashes, one shorter than a page."""
    dataoff, _ = signature(data)
    assert dataoff % 4096, "the last page is a whole one"
    data[dataoff - 1] ^= 0x01


def patch_signature(where: str, offset: int, fmt: str, value: int | None = None, add: int = 0):
    """A patch of a big-endian field of the code signature, OFFSET bytes into its SuperBlob
    (WHERE "blob") or into the CodeDirectory its first index entry names ("cd"): set to VALUE, or
    ADD added. The pages' hashes stay as they were: the signature hashes nothing of itself."""
    def patch(data: bytearray) -> None:
        base, _ = signature(data)
        if where == "cd":
            base += struct.unpack_from(">I", data, base + 16)[0]
        old = struct.unpack_from(fmt, data, base + offset)[0]
        struct.pack_into(fmt, data, base + offset, old + add if value is None else value)
    return patch


def code_limit_short(data: bytearray) -> None:
    """The CodeDirectory's code limit one byte short of the signature (its 64-bit limit unused)."""
    dataoff, _ = signature(data)
    cd = dataoff + struct.unpack_from(">I", data, dataoff + 16)[0]
    version, limit = struct.unpack_from(">I", data, cd + 8)[0], struct.unpack_from(">I", data, cd + 32)[0]
    assert limit == dataoff and (version < 0x20300 or not struct.unpack_from(">Q", data, cd + 56)[0])
    struct.pack_into(">I", data, cd + 32, limit - 1)


def special_slots(hashes: dict[int, bytes]):
    """A patch that signs the file again with the CodeDirectory's special slots SLOT: HASH (the
    linker writes none), and no blob of theirs: the SuperBlob, the LC_CODE_SIGNATURE and
    __LINKEDIT grown by the slots, the pages hashed again."""
    def patch(data: bytearray) -> None:
        dataoff, datasize = signature(data)
        assert dataoff + datasize == len(data)
        blob = data[dataoff:]
        count, (kind, offset) = struct.unpack_from(">I", blob, 8)[0], struct.unpack_from(">II", blob, 12)
        assert count == 1 and kind == 0
        cd = blob[offset:]
        length, hash_offset, n_special, n_code = struct.unpack_from(">I8xI4xII", cd, 4)
        assert n_special == 0 and length == len(cd) and cd[37] == 2  # SHA-256
        n = max(hashes)
        grown = 32 * n
        cd[hash_offset:hash_offset] = b"".join(hashes.get(slot, bytes(32)) for slot in range(n, 0, -1))
        struct.pack_into(">I", cd, 4, length + grown)
        struct.pack_into(">I", cd, 16, hash_offset + grown)
        struct.pack_into(">I", cd, 24, n)
        blob[offset:] = cd
        struct.pack_into(">I", blob, 4, len(blob))
        for cmd, at, _ in load_commands(data):
            if cmd == 0x1D:
                struct.pack_into("<I", data, at + 12, datasize + grown)
            elif cmd == 0x19 and data[at + 8:at + 24].rstrip(b"\0") == b"__LINKEDIT":
                vmsize, fileoff, filesize = struct.unpack_from("<QQQ", data, at + 32)
                struct.pack_into("<QQQ", data, at + 32, max(vmsize, filesize + grown), fileoff, filesize + grown)
        hash_offset += offset + grown
        for page in range(n_code):
            blob[hash_offset + 32 * page:hash_offset + 32 * (page + 1)] = \
                hashlib.sha256(data[4096 * page:min(4096 * (page + 1), dataoff)]).digest()
        data[dataoff:] = blob
    return patch


def fat(*thin: bytes) -> bytes:
    """A universal file of the thin files, each at a 16 KiB boundary."""
    header = struct.pack(">II", 0xCAFEBABE, len(thin))
    offset, body, arches = 16384, b"", b""
    for data in thin:
        cputype, cpusubtype = struct.unpack_from("<ii", data, 4)
        arches += struct.pack(">iiIII", cputype, cpusubtype, offset, len(data), 14)
        body += data + b"\0" * (-len(data) % 16384)
        offset += len(data) + (-len(data) % 16384)
    return (header + arches).ljust(16384, b"\0") + body


LIBSYSTEM = "/usr/lib/libSystem.B.dylib"
WEAK_BINDING = module("extern void *_os_debug_log_redirect_func;",
                      "if (n > 98) return (PyObject *)&_os_debug_log_redirect_func;")
WEAK_IMPORT = module("int getentropy(void *, size_t) __attribute__((weak_import));",
                     "char b[8]; if (getentropy) getentropy(b, sizeof b);")
# name: (source, architecture, minimum system (the SDK named beside it is a newer one, as zig's
# is), link arguments (-execute in place of -dylib; -no-exported-symbol: without -exported_symbol
# _PyInit__native; {other}, {reexported}: stubs of two other libraries; {fake}: libSystem's with
# symbols added, in place of its own; {clean}: its own, linked as the arguments say), a patch of
# the file linked)
OBJECTS = {
    "arm64": (module(), "arm64", "11.0", [], None),
    "x86_64": (module(), "x86_64", "10.15", [], None),
    "x86_64-signed": (module(), "x86_64", "10.15", ["-adhoc_codesign"], None),
    "arm64-chained": (module(), "arm64", "11.0", ["-fixup_chains"], None),
    "x86_64-10.13": (module(), "x86_64", "10.13", [], None),
    "arm64-12.0": (module(), "arm64", "12.0", [], None),
    "other-libraries": (module("void other_call(void);\nvoid reexported_call(void);", "other_call(); reexported_call();"),
                        "arm64", "11.0", ["{other}", "-reexport_library", "{reexported}"], None),
    # A library loaded weakly, binding nothing or a symbol there (imported weakly, as all its symbols are).
    "weak-library": (module(), "arm64", "11.0", ["-weak_library", "{other}"], None),
    "weak-library-bound": (module("void other_call(void);", "other_call();"), "arm64", "11.0",
                           ["-weak_library", "{other}"], None),
    "weak-libsystem": (module(), "arm64", "11.0", ["-weak_library", "{clean}"], None),
    "found-library": (module("int found_call(void);", "if (n > 95) found_call();"), "arm64", "11.0", ["{found}"], None),
    "executable": (module(more="int main(void) { return 0; }"), "arm64", "11.0", ["-execute"], None),
    # x86_64, unsigned, where a patch makes a fault: it leaves no signature to break.
    "no-minimum": (module(), "x86_64", "10.15", [], patch_command(0x32, 0, 0x8)),  # LC_BUILD_VERSION -> LC_IDENT
    "ios": (module(), "x86_64", "10.15", [], patch_command(0x32, 8, 2)),  # platform 2, iOS
    "ios-version-min": (module(), "x86_64", "10.15", [], patch_command(0x32, 0, 0x25)),  # -> LC_VERSION_MIN_IPHONEOS
    # Not Mach-O files of the kind asked: 32-bit, big-endian, arm64e, another processor; cut short
    # or with a load command of a bad size.
    "32-bit": (module(), "x86_64", "10.15", [], patch_u32(0, 0xFEEDFACE)),
    "big-endian": (module(), "x86_64", "10.15", [], patch_u32(0, 0xCFFAEDFE)),
    "arm64e": (module(), "arm64", "11.0", [], patch_u32(8, 2)),
    "powerpc": (module(), "x86_64", "10.15", [], patch_u32(4, 0x01000012)),
    "cut-short": (module(), "x86_64", "10.15", [], truncate(64)),
    "bad-command-size": (module(), "x86_64", "10.15", [], patch_u32(36, 4)),
    # Symbols in a flat namespace: libSystem's as the tbd has them, the rest left to lookup.
    "flat-namespace": (module(), "x86_64", "10.15", ["-flat_namespace"], None),
    # Python's function bound to the main executable (as -bundle_loader binds it), in the symbol table.
    "bound-to-main": (module(), "x86_64", "10.15", [], patch_symbols(name="_PyLong_FromLong", desc_or=0xFF00)),
    "no-export": (module(), "arm64", "11.0", ["-no-exported-symbol", "-unexported_symbol", EXPORT], None),
    "more-exports": (module(more='__attribute__((visibility("default"))) int quarn_helper(int x) { return x + 1; }'),
                     "arm64", "11.0", ["-no-exported-symbol"], None),
    # _quarn_helper's N_EXT cleared: an export the export trie alone shows.
    "trie-export": (module(more='__attribute__((visibility("default"))) int quarn_helper(int x) { return x + 1; }'),
                    "x86_64", "10.15", ["-no-exported-symbol"], patch_symbols(name="_quarn_helper", type_clear=0x01)),
    # The linker's local symbol made external: an export the symbol table alone shows.
    "symtab-export": (module(), "x86_64", "10.15", [], patch_symbols(name="__dyld_private", type_or=0x01)),
    # The symbol table's N_WEAK_DEF cleared: the export trie's flag says it.
    "weak-definition": (module(attr="weak, "), "x86_64", "10.15", [], patch_symbols(name=EXPORT, desc_clear=0x80)),
    # A weak definition of libSystem's (libsystem_c's one weak symbol) is bound to weakly; the
    # symbol table's N_REF_TO_WEAK cleared, the weak-bind opcodes say it.
    "weak-binding": (WEAK_BINDING, "x86_64", "10.15", [], patch_symbols(undefined=True, desc_clear=0x80)),
    # The same in chained fixups: a weak lookup's import.
    "weak-binding-chained": (WEAK_BINDING, "x86_64", "10.15", ["-fixup_chains"], patch_symbols(undefined=True, desc_clear=0x80)),
    # N_REF_TO_WEAK set on _getenv: a weak binding the symbol table alone shows.
    "weak-binding-symtab": (module(), "x86_64", "10.15", [], patch_symbols(name="_getenv", desc_or=0x80)),
    # A weak import as each of the bind opcodes, the chained fixups and the symbol table says it.
    "weak-import-opcodes": (WEAK_IMPORT, "x86_64", "10.15", [], patch_symbols(undefined=True, desc_clear=0x40)),
    "weak-import-chained": (WEAK_IMPORT, "x86_64", "10.15", ["-fixup_chains"], patch_symbols(undefined=True, desc_clear=0x40)),
    "weak-import-symtab": (WEAK_IMPORT, "x86_64", "10.15", [], clear_weak_import_opcodes),
    # The lazy-bind opcodes (which bind _getenv) say it alone: the linker writes weak imports in
    # the others.
    "weak-import-lazy": (module(), "x86_64", "10.15", [], lazy_weak_import),
    # The SDK's FD_SET below macOS 11 imports its overflow check weakly and tests it before a call.
    "fd-set-guarded": (module("#include <sys/select.h>", "fd_set s; FD_ZERO(&s); FD_SET((int)n, &s);"),
                       "x86_64", "10.15", [], None),
    # A name of which the guarded one is a prefix, imported weakly and guarded the same way.
    "fd-set-guarded-longer": (module("void __darwin_check_fd_set_overflow_v2(int, const void *, int) "
                                     "__attribute__((weak_import));",
                                     "if (__darwin_check_fd_set_overflow_v2) __darwin_check_fd_set_overflow_v2((int)n, v, 0);"),
                              "x86_64", "10.15", ["{fake}"], None),
    "python-3.13": (module("int PyLong_AsInt(PyObject *);", "if (o) PyLong_AsInt(o);"), "x86_64", "10.15", [], None),
    "python-unstable": (module("const char *PyUnicode_AsUTF8(PyObject *);\nvoid _PyObject_Dump(PyObject *);",
                               "if (o) { PyUnicode_AsUTF8(o); _PyObject_Dump(o); }"), "arm64", "11.0", [], None),
    "python-windows": (module("PyObject *PyErr_SetFromWindowsErr(int);", "if (n > 96) PyErr_SetFromWindowsErr(0);"),
                       "x86_64", "10.15", [], None),
    "libsystem-lacks": (module("void quarn_private_call(void);", "quarn_private_call();"), "arm64", "11.0",
                        ["{fake}"], None),
    # libcorecrypto's, which libSystem re-exports for x86_64 alone: linked for arm64 against a
    # stub that has it for both.
    "libsystem-x86_64-only": (module("extern const char ccaes_intel_cbc_decrypt_aesni_mode[];",
                                     "if (n > 97) return (PyObject *)ccaes_intel_cbc_decrypt_aesni_mode;"),
                              "arm64", "11.0", ["{fake}"], None),
    "unsigned": (module(), "arm64", "11.0", ["-no_adhoc_codesign"], None),
    # The code signature's structure broken, one field at a time (SuperBlob: magic, length, count,
    # then the index of (slot, offset); CodeDirectory: magic, length, version, flags, hash offset,
    # identifier offset, special and code slots, code limit, hash size and type, platform, page
    # size).
    "signature-magic": (module(), "arm64", "11.0", [], patch_signature("blob", 0, ">I", 0xFADE0CC1)),
    "signature-blob-outside": (module(), "arm64", "11.0", [], patch_signature("blob", 16, ">I", 0x7FFFFFF0)),
    "signature-blob-length": (module(), "arm64", "11.0", [], patch_signature("cd", 4, ">I", add=0x10000)),
    "signature-no-directory": (module(), "arm64", "11.0", [], patch_signature("blob", 12, ">I", 0x10000)),
    "directory-magic": (module(), "arm64", "11.0", [], patch_signature("cd", 0, ">I", 0xFADE0C01)),
    "directory-hash-type": (module(), "arm64", "11.0", [], patch_signature("cd", 37, ">B", 9)),
    "directory-page-size": (module(), "arm64", "11.0", [], patch_signature("cd", 39, ">B", 16)),
    "directory-16k-x86_64": (module(), "x86_64", "10.15", ["-adhoc_codesign"], patch_signature("cd", 39, ">B", 14)),
    "directory-code-limit": (module(), "arm64", "11.0", [], code_limit_short),
    "directory-page-count": (module(), "arm64", "11.0", [], patch_signature("cd", 28, ">I", add=1)),
    "directory-hashes-outside": (module(), "arm64", "11.0", [], patch_signature("cd", 16, ">I", 0xFFFF)),
    "signature-past-the-end": (module(), "arm64", "11.0", [], lambda d: patch_command(0x1D, 12, signature(d)[1] + 16)(d)),
    "signature-cut-short": (module(), "arm64", "11.0", [], patch_command(0x1D, 12, 8)),
    "bad-page-hash": (module(), "arm64", "11.0", [], flip_text),
    "bad-last-page-hash": (module(), "arm64", "11.0", [], flip_last_page),
    # A hash in the entitlements' slot with no entitlements in the signature; one in the
    # Info.plist's, which hashes a file outside it.
    "entitlements-slot": (module(), "arm64", "11.0", [], special_slots({5: hashlib.sha256(b"<plist/>").digest()})),
    "info-plist-slot": (module(), "arm64", "11.0", [], special_slots({1: hashlib.sha256(b"<plist/>").digest()})),
}


@pytest.fixture(scope="module")
def stubs(tmp_path_factory):
    """libSystem's text stub as zig ships it, the copy ld64.lld takes (made by the checker), one
    with symbols added, and two other libraries'."""
    d = tmp_path_factory.mktemp("stubs")
    lib_dir = re.search(r'lib_dir["\s=:]+"([^"]+)"', subprocess.run([ZIG, "env"], capture_output=True, text=True).stdout)
    zig_tbd = Path(lib_dir.group(1)) / "libc" / "darwin" / "libSystem.tbd"
    if not zig_tbd.is_file():
        pytest.skip(f"zig has no {zig_tbd}")
    clean = d / "libSystem.tbd"
    run = subprocess.run([PYTHON, FLOOR, "--clean-libsystem", zig_tbd, clean], capture_output=True, text=True)
    assert run.returncode == 0 and "arm64e.x1" not in clean.read_text(), run.stderr
    fake = d / "fake" / "libSystem.tbd"
    fake.parent.mkdir()
    # The libSystem document's exports, with one more entry of its own first: a name of no
    # library, one longer than a guarded weak import, and one libcorecrypto has for x86_64 alone.
    fake.write_text(clean.read_text().replace(
        "exports:\n", "exports:\n  - targets: [ x86_64-macos, arm64e-macos ]\n    symbols: [ _quarn_private_call, "
        "___darwin_check_fd_set_overflow_v2, _ccaes_intel_cbc_decrypt_aesni_mode ]\n", 1))
    (d / "other.tbd").write_text(stub("/opt/quarn/libother.1.dylib", ["_other_call"]))
    (d / "reexported.tbd").write_text(stub("@rpath/libreexported.dylib", ["_reexported_call"]))
    # A library that is there, named by its own path (outside /usr/lib).
    found = d / "libfound.dylib"
    (d / "found.c").write_text('__attribute__((visibility("default"))) int found_call(void) { return 1; }\n')
    for command in ([ZIG, "cc", "-target", "aarch64-macos.11.0", "-O2", "-c", d / "found.c", "-o", d / "found.o"],
                    [LLD, "-arch", "arm64", "-platform_version", "macos", "11.0", "15.0", "-dylib", "-install_name",
                     found, d / "found.o", clean, "-o", found]):
        run = subprocess.run(command, capture_output=True, text=True)
        assert run.returncode == 0, run.stderr
    return {"zig": zig_tbd, "clean": clean, "fake": fake, "other": d / "other.tbd", "reexported": d / "reexported.tbd",
            "found": found}


@pytest.fixture(scope="module")
def objects(tmp_path_factory, stubs):
    """The bytes of each object of OBJECTS, built when first asked for."""
    d = tmp_path_factory.mktemp("objects")
    built: dict[str, bytes] = {}

    def get(name: str) -> bytes:
        if name not in built:
            source, arch, macos, extra, patch = OBJECTS[name]
            src, obj, out = d / f"{name}.c", d / f"{name}.o", d / f"{name}.so"
            src.write_text(source)
            cc = subprocess.run([ZIG, "cc", "-target", f"{TARGETS[arch][0]}-macos.{macos}", "-O2", "-c", src, "-o", obj],
                                capture_output=True, text=True)
            assert cc.returncode == 0, cc.stderr
            libs = [] if "{fake}" in extra or "{clean}" in extra else [stubs["clean"]]
            args = [a.format(**stubs) for a in extra]
            kind = ["-execute"] if "-execute" in args else ["-dylib"]
            exported = [] if "-no-exported-symbol" in args else ["-exported_symbol", EXPORT]
            args = [a for a in args if a not in ("-execute", "-no-exported-symbol")]
            link = subprocess.run([LLD, "-arch", arch, "-platform_version", "macos", macos, "15.0", *kind,
                                   "-undefined", "dynamic_lookup", "-dead_strip", *exported, obj, *libs, *args, "-o", out],
                                  capture_output=True, text=True)
            assert link.returncode == 0, link.stderr
            data = bytearray(out.read_bytes())
            if patch:
                patch(data)
            built[name] = bytes(data)
        return built[name]
    return get


def floor(*args) -> tuple[int, list[str], list[str]]:
    run = subprocess.run([PYTHON, str(FLOOR), *map(str, args)], capture_output=True, text=True)
    assert run.returncode in (0, 1), run.stderr
    lines = run.stdout.splitlines()
    return run.returncode, [l for l in lines if " FAIL " in l], [l for l in lines if " FAIL " not in l]


def assert_faults(failed: list[str], expected: list[str]) -> None:
    """Each text expected is in exactly one FAIL line, and every FAIL line holds one of them."""
    for text in expected:
        assert sum(text in line for line in failed) == 1, (text, failed)
    for line in failed:
        assert any(text in line for text in expected), ("unexpected fault", line)


EXT = "quarn/_native.abi3.so"
# name: (what is checked: an object of OBJECTS, bare (held to --arch and --macos: its own
# architecture and the arm64/x86_64 floor, or ARCH/VERSION), or a wheel {member: object, "fat"
# (arm64 and x86_64), None (text)} of a platform tag; more arguments (--libsystem {fake}: the
# stub with symbols added, in place of zig's); faults expected, each in exactly one FAIL line,
# every FAIL line holding one; how many files pass)
CASES = {
    "arm64": ("arm64", None, [], [], 1),
    "x86_64, unsigned": ("x86_64", None, [], [], 1),
    "x86_64, signed": ("x86_64-signed", None, [], [], 1),
    "arm64, chained fixups": ("arm64-chained", None, [], [], 1),
    "arm64 wheel": ({EXT: "arm64"}, TAGS["arm64"], [], [], 1),
    "x86_64 wheel": ({EXT: "x86_64"}, TAGS["x86_64"], [], [], 1),
    "x86_64 wheel of 10.13": ({EXT: "x86_64-10.13"}, TAGS["x86_64"], [], [], 1),
    "LC_VERSION_MIN_MACOSX above --macos": ("x86_64-10.13", "x86_64/10.12", [], [
        "needs macOS 10.13 (LC_VERSION_MIN_MACOSX), above --macos 10.12"], 0),
    "macOS 12.0 in an 11.0 wheel": ({EXT: "arm64-12.0"}, TAGS["arm64"], [], [
        f"{EXT}: needs macOS 12.0 (LC_BUILD_VERSION), above the wheel's tag, macOS 11.0"], 0),
    # pip installs it on macOS 11: the lowest tag is the floor.
    "macOS 12.0 in an 11.0 and 12.0 wheel": ({EXT: "arm64-12.0"}, "macosx_11_0_arm64.macosx_12_0_arm64", [], [
        f"{EXT}: needs macOS 12.0 (LC_BUILD_VERSION), above the wheel's tag, macOS 11.0"], 0),
    "no minimum": ("no-minimum", None, [], [
        "names no minimum system (neither LC_BUILD_VERSION nor LC_VERSION_MIN_MACOSX)"], 0),
    "iOS": ("ios", None, [], ["is built for iOS (LC_BUILD_VERSION platform 2), not macOS"], 0),
    "iOS, by its own command": ("ios-version-min", None, [], ["is built for iOS (LC_VERSION_MIN_IPHONEOS), not macOS"], 0),
    "a 32-bit file": ("32-bit", None, [], ["a 32-bit Mach-O file, not a 64-bit x86_64 one"], 0),
    "a big-endian file": ("big-endian", None, [], ["a big-endian Mach-O file, not a 64-bit x86_64 one"], 0),
    "an arm64e file": ("arm64e", None, [], ["an arm64e file, not of --arch arm64"], 0),
    "another processor's file": ("powerpc", None, [], ["an cpu 0x1000012 file, not of --arch x86_64"], 0),
    "a file cut short": ("cut-short", None, [], [
        "a malformed Mach-O file: its load commands run past the end of the file"], 0),
    "a load command of a bad size": ("bad-command-size", None, [], [
        "a malformed Mach-O file: load command 0x19 has a bad size (4)"], 0),
    "a flat namespace": ("flat-namespace", None, [], [], 1),
    "Python's function bound to the main executable": ("bound-to-main", None, [], [
        "binds _PyLong_FromLong to the main executable (Python's symbols are left to dynamic lookup)"], 0),
    "no export": ("no-export", None, [], [f"does not export {EXPORT}"], 0),
    "other libraries": ("other-libraries", None, [], [
        f"loads /opt/quarn/libother.1.dylib (LC_LOAD_DYLIB), not {LIBSYSTEM} alone",
        f"loads @rpath/libreexported.dylib (LC_REEXPORT_DYLIB), not {LIBSYSTEM} alone"], 0),
    "a library loaded weakly": ("weak-library", None, [], [
        f"loads /opt/quarn/libother.1.dylib (LC_LOAD_WEAK_DYLIB), not {LIBSYSTEM} alone"], 0),
    "a library loaded weakly, a symbol of it bound": ("weak-library-bound", None, [], [
        f"loads /opt/quarn/libother.1.dylib (LC_LOAD_WEAK_DYLIB), not {LIBSYSTEM} alone",
        "imports _other_call weakly (null on"], 0),
    "libSystem loaded weakly": ("weak-libsystem", None, [], [
        f"loads {LIBSYSTEM} by LC_LOAD_WEAK_DYLIB, not LC_LOAD_DYLIB", "imports _free, _getenv, "], 0),
    "an executable": ("executable", None, [], [
        "is an MH_EXECUTE, neither a dylib nor a bundle",
        "names a dynamic loader, /usr/lib/dyld (LC_LOAD_DYLINKER), as an executable does"], 0),
    "more exports": ("more-exports", None, [], [f"exports _quarn_helper (only {EXPORT} may be exported)"], 0),
    "an export of the export trie": ("trie-export", None, [], [f"exports _quarn_helper (only {EXPORT}"], 0),
    "an export of the symbol table": ("symtab-export", None, [], [f"exports __dyld_private (only {EXPORT}"], 0),
    "weak definition": ("weak-definition", None, [], [
        f"has weak definitions (MH_WEAK_DEFINES, {EXPORT}), which the loader coalesces across images",
        "has weak bindings (MH_BINDS_TO_WEAK), which"], 0),
    "weak binding, chained fixups": ("weak-binding-chained", None, [], [
        "has weak bindings (MH_BINDS_TO_WEAK, __os_debug_log_redirect_func), which the loader coalesces"], 0),
    "weak binding": ("weak-binding", None, [], [
        "has weak bindings (MH_BINDS_TO_WEAK, __os_debug_log_redirect_func), which the loader coalesces"], 0),
    "weak binding, symbol table": ("weak-binding-symtab", None, [], [
        "has weak bindings (_getenv), which the loader coalesces"], 0),
    "weak import, bind opcodes": ("weak-import-opcodes", None, [], ["imports _getentropy weakly (null on a system older"], 0),
    "weak import, chained fixups": ("weak-import-chained", None, [], ["imports _getentropy weakly (null on"], 0),
    "weak import, symbol table": ("weak-import-symtab", None, [], ["imports _getentropy weakly (null on"], 0),
    "weak import, lazy-bind opcodes": ("weak-import-lazy", None, [], ["imports _getenv weakly (null on"], 0),
    "a weak import the SDK guards": ("fd-set-guarded", None, [], [], 1),
    "a longer name than the SDK's": ("fd-set-guarded-longer", None, ["--libsystem", "{fake}"], [
        "imports ___darwin_check_fd_set_overflow_v2 weakly (null on"], 0),
    "Python 3.13's function": ("python-3.13", None, [], [
        "needs _PyLong_AsInt (3.13), left to dynamic lookup and outside Python's limited API 3.10"], 0),
    "the same held to 3.13": ("python-3.13", None, ["--limited-api", "3.13"], [], 1),
    "outside the stable ABI": ("python-unstable", None, ["--limited-api", "3.13"], [
        "needs _PyUnicode_AsUTF8 (not in the stable ABI), __PyObject_Dump (not in the stable ABI), "
        "left to dynamic lookup and outside Python's limited API 3.13"], 0),
    "a function of Windows' builds": ("python-windows", None, [], [
        "needs _PyErr_SetFromWindowsErr (not in a macOS release build), left to dynamic lookup"], 0),
    "a symbol libSystem lacks": ("libsystem-lacks", None, [], [
        f"needs _quarn_private_call from {LIBSYSTEM}, which the libSystem tbd ("], 0),
    "a symbol libSystem has for x86_64 alone": ("libsystem-x86_64-only", None, [], [
        f"needs _ccaes_intel_cbc_decrypt_aesni_mode from {LIBSYSTEM}, which the libSystem tbd (",
        "does not export for arm64"], 0),
    "arm64, unsigned": ("unsigned", None, [], ["has no code signature, without which macOS refuses arm64 code"], 0),
    "a signature of another magic": ("signature-magic", None, [], [
        "its code signature is no embedded signature (magic 0xfade0cc1, length "], 0),
    "a signature's blob outside it": ("signature-blob-outside", None, [], [
        "its code signature has a blob (slot 0x0) outside it"], 0),
    "a signature's blob of a bad length": ("signature-blob-length", None, [], [
        "its code signature has a blob (slot 0x0) of a bad length"], 0),
    "a signature without a CodeDirectory": ("signature-no-directory", None, [], [
        "its code signature has no CodeDirectory"], 0),
    "a CodeDirectory of another magic": ("directory-magic", None, [], [
        "its code signature has a CodeDirectory of a bad magic or length"], 0),
    "a hash of an unknown type": ("directory-hash-type", None, [], [
        "its code signature has a CodeDirectory of an unknown hash (type 9, 32 bytes)"], 0),
    "pages of 64 KiB": ("directory-page-size", None, [], [
        "its code signature has pages of 2^16 bytes (the system takes 4 KiB or 16 KiB)"], 0),
    "pages of 16 KiB on x86_64": ("directory-16k-x86_64", None, [], [
        "its code signature has pages of 2^14 bytes (the system takes 4 KiB)"], 0),
    "a code limit short of the signature": ("directory-code-limit", None, [], [
        "its code signature covers "], 0),
    "a page hash too many": ("directory-page-count", None, [], [
        "its code signature has 14 page hashes for "], 0),
    "hashes outside the CodeDirectory": ("directory-hashes-outside", None, [], [
        "its code signature has its hashes outside its CodeDirectory"], 0),
    "a signature past the end of the file": ("signature-past-the-end", None, [], [
        "its code signature runs past the end of the file"], 0),
    "a signature cut short": ("signature-cut-short", None, [], ["its code signature is cut short"], 0),
    "a byte of __text changed": ("bad-page-hash", None, [], [
        "its code signature does not match the file: the SHA-256 hashes of pages 0 of "], 0),
    # The last page, one shorter than a page: its 13 pages are __TEXT's 4, __DATA_CONST's 4, __DATA's 4
    # and __LINKEDIT's 1.
    "a byte of the last page changed": ("bad-last-page-hash", None, [], [
        "its code signature does not match the file: the SHA-256 hashes of pages 12 of 13 differ"], 0),
    "a hash of entitlements it lacks": ("entitlements-slot", None, [], [
        "its code signature does not match the entitlements (slot -5)"], 0),
    "a hash of an Info.plist": ("info-plist-slot", None, [], [], 1),
    "x86_64 file in an arm64 wheel": ({EXT: "x86_64"}, TAGS["arm64"], [], [f"{EXT}: an x86_64 file in an arm64 wheel"], 0),
    "universal file": ({EXT: "fat"}, TAGS["arm64"], [], [
        f"{EXT}: a universal (fat) file of arm64, x86_64, not a thin arm64 file"], 0),
    "x86_64 file, --arch arm64": ("x86_64", "arm64/11.0", [], ["an x86_64 file, not of --arch arm64"], 0),
    "one file of two bad": ({EXT: "arm64", "quarn/.dylibs/libhelper.dylib": "unsigned"}, TAGS["arm64"], [], [
        "quarn/.dylibs/libhelper.dylib: has no code signature"], 1),
    "not a Mach-O file": ({EXT: None}, TAGS["arm64"], [], [f"{EXT}: not a Mach-O file"], 0),
    "no Mach-O file": ({}, TAGS["arm64"], [], ["holds no Mach-O file"], 0),
    "universal2 tag": ({EXT: "fat"}, "macosx_11_0_universal2", [], [
        "its platform tags name universal2, not one of arm64 and x86_64"], 0),
    "tag of another system": ({EXT: "arm64"}, "manylinux_2_17_aarch64", [], [
        "its platform tag 'manylinux_2_17_aarch64' is not macosx_X_Y_ARCH"], 0),
}


@pytest.mark.parametrize("case", CASES)
def test_floor(tmp_path, stubs, objects, case):
    what, held, args, expected, passing = CASES[case]
    args = [a.format(**stubs) for a in args]
    if "--libsystem" not in args:
        args = ["--libsystem", stubs["zig"], *args]
    if isinstance(what, str):
        arch, macos = (held or f"{OBJECTS[what][1]}/{TARGETS[OBJECTS[what][1]][1]}").split("/")
        path = tmp_path / f"{what}.so"
        path.write_bytes(objects(what))
        shown = {str(path): what}
        args = [*args, "--arch", arch, "--macos", macos]
    else:
        data = {m: fat(objects("arm64"), objects("x86_64")) if o == "fat" else objects(o) if o else b"not Mach-O\n"
                for m, o in what.items()}
        path = wheel(tmp_path, held, data)
        arch, shown = re.sub(r"^macosx_\d+_\d+_", "", held.split(".")[0]), {f"{path}:{m}": o for m, o in what.items()}
    rc, failed, passed = floor(*args, path)
    assert_faults(failed, expected)
    assert rc == (1 if expected else 0)
    assert len(passed) == passing, passed
    for line in passed:
        # The object of module(): malloc, free, strlen, memcpy, getenv (and dyld_stub_binder but
        # with chained fixups; and FD_SET's overflow check), PyLong_FromLong and _Py_Dealloc (and
        # PyLong_AsInt in 3.13's).
        m = re.fullmatch(r"floor: (\S+): (\w+), macOS ([\d.]+), loads /usr/lib/libSystem.B.dylib, "
                         r"([5-7]) symbols from libSystem, ([23]) from Python, (.*)", line)
        assert m and m.group(1) in shown and m.group(2) == arch, line
        _, built_for, macos, link, _ = OBJECTS[shown[m.group(1)]]
        assert m.group(3) == macos, line
        if built_for == "arm64" or "-adhoc_codesign" in link:
            assert re.fullmatch(r"signed \(SHA-256, \d+ pages of 4 KiB, ad-hoc, linker-signed\)", m.group(6)), line
        else:
            assert m.group(6) == "not signed", line


def test_usage_errors(tmp_path, stubs, objects):
    so = tmp_path / "arm64.so"
    so.write_bytes(objects("arm64"))
    not_libsystem = tmp_path / "other.tbd"
    not_libsystem.write_text(stub("/opt/quarn/libother.1.dylib", ["_other_call"]))
    for args, message in (([so], "--libsystem TBD is required"),
                          (["--libsystem", stubs["zig"], so], "needs --arch and --macos"),
                          (["--libsystem", not_libsystem, "--arch", "arm64", "--macos", "11.0", so], "not libSystem's"),
                          (["--libsystem", stubs["zig"], "--limited-api", "3", so], "--limited-api takes")):
        run = subprocess.run([PYTHON, str(FLOOR), *map(str, args)], capture_output=True, text=True)
        assert run.returncode == 2 and message in run.stderr and run.stdout == "", (args, run)


def test_paths_that_are_not_wheels(tmp_path, stubs):
    zipless = tmp_path / "quarn-1.0.0-cp310-abi3-macosx_11_0_arm64.whl"
    zipless.write_bytes(b"not a zip file\n")
    missing = tmp_path / "quarn-1.0.0-cp310-abi3-macosx_10_15_x86_64.whl"
    rc, failed, passed = floor("--libsystem", stubs["zig"], zipless, missing)
    assert rc == 1 and passed == [] and failed == [f"floor: FAIL {zipless}: not a zip file",
                                                   f"floor: FAIL {missing}: no such file"]


def find_listdeps() -> str | None:
    """delocate's delocate-listdeps: DELOCATE_LISTDEPS, on PATH, or beside an interpreter of pythons()."""
    found = os.environ.get("DELOCATE_LISTDEPS") or shutil.which("delocate-listdeps")
    return found or next((p for py in pythons() if os.access(p := os.path.join(os.path.dirname(py), "delocate-listdeps"),
                                                             os.X_OK)), None)


LISTDEPS = find_listdeps()
OTOOL = os.environ.get("LLVM_OTOOL") or shutil.which("llvm-otool-22") or shutil.which("llvm-otool")
if REQUIRED and not (LISTDEPS and OTOOL):
    raise RuntimeError("QUARN_WHEEL_TOOLS_REQUIRED=1, but the delocate test needs delocate-listdeps and llvm-otool-22")
# object in the wheel: faults expected (none: it passes, delocate listing libSystem alone)
DELOCATE = {
    "arm64": [],
    "x86_64": [],
    # A library of its own path, found: delocate lists it beside libSystem.
    "found-library": [", outside /usr/lib"],
    # Neither library is on this machine: delocate logs them and lists libSystem alone.
    "other-libraries": ["delocate cannot find /opt/quarn/libother.1.dylib (needed by quarn/_native.abi3.so)",
                        "delocate cannot find @rpath/libreexported.dylib (needed by quarn/_native.abi3.so)"],
}


@pytest.mark.skipif(not LISTDEPS or not OTOOL, reason="needs delocate's delocate-listdeps (DELOCATE_LISTDEPS) and llvm-otool-22")
@pytest.mark.parametrize("name", DELOCATE)
def test_delocate(tmp_path, objects, name):
    path = wheel(tmp_path, TAGS[OBJECTS[name][1]], {EXT: objects(name)})
    rc, failed, passed = floor("--delocate", LISTDEPS, path)
    assert_faults(failed, DELOCATE[name])
    assert rc == (1 if DELOCATE[name] else 0)
    assert passed == ([] if DELOCATE[name] else [f"floor: {path}: delocate lists {LIBSYSTEM}"])
