#!/usr/bin/env python3
"""Checks that shared objects load on an old Linux: the glibc floor, the policy's libraries and
nothing an old loader refuses; and for musl, the functions of the oldest musl promised.

    tests/wheel/floor.py [--glibc 2.17] [--policy manylinux2014] [--musl-libc LIBC_SO]... PATH...

PATH is a wheel (every shared object inside it is checked, and must be of the architecture its
platform tag names) or a shared object; x86_64 and aarch64 alike. A glibc object (one in a
manylinux wheel, or a bare one that does not need musl's C library) fails, with the file and the
offender named, when
  - it needs a GLIBC_ version newer than the floor (the symbols asking for it are named), or
    GLIBC_PRIVATE;
  - it needs a GLIBCXX_, CXXABI_, GCC_, ZLIB_ or LIBATOMIC_ version the policy does not list;
  - it needs a library outside the policy's list (the architecture's own loader aside);
  - it packs its relative relocations (a .relr.dyn section, a DT_RELR or DT_RELRSZ entry, or the
    GLIBC_ABI_DT_RELR version): loaders before glibc 2.36 do not apply them, though no GLIBC_2.x
    version says so;
  - it is not of the wheel's architecture, or of one the policy covers.
A musl object (one in a musllinux wheel, or a bare one that needs libc.musl-ARCH.so.1) is held
to the C library given for its architecture with --musl-libc (the libc.so of the oldest musl the
wheel is to load with; musl has no symbol versions, so the floor is the functions it exports),
and fails when
  - it needs a function or object that neither that libc.so exports nor the interpreter (a Py
    name) provides (weak references aside: the loader leaves them null);
  - it needs a library other than musl's C library under the name musl systems give it,
    libc.musl-ARCH.so.1 (by which installers' tools recognise a musl object);
  - it needs a symbol version (musl's C library defines none);
  - it packs its relative relocations: musl's loader applies them only from 1.2.4 on;
  - it is not of the wheel's architecture.
Otherwise it prints one line per object: architecture, highest GLIBC_ version needed (or musl),
NEEDED libraries. Exit status 1 when anything fails, 2 on a usage error. Needs readelf
(binutils).
"""

from __future__ import annotations

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

# manylinux2014 (manylinux_2_17): the libraries a wheel may need from the system, and the
# versions of the compiler's runtime libraries it may ask for (per architecture). GLIBC_
# versions are held to the floor given instead (on aarch64 the policy would also take 2.18).
POLICY_LIBS = {
    "libatomic.so.1", "libgcc_s.so.1", "libstdc++.so.6", "libm.so.6", "libanl.so.1",
    "libdl.so.2", "librt.so.1", "libc.so.6", "libnsl.so.1", "libutil.so.1", "libpthread.so.0",
    "libX11.so.6", "libXext.so.6", "libXrender.so.1", "libICE.so.6", "libSM.so.6", "libGL.so.1",
    "libgobject-2.0.so.0", "libgthread-2.0.so.0", "libglib-2.0.so.0", "libresolv.so.2",
    "libexpat.so.1", "libz.so.1",
}
_CXXABI = ["1.3", "1.3.1", "1.3.2", "1.3.3", "1.3.4", "1.3.5", "1.3.6", "1.3.7", "TM_1"]
_GLIBCXX = ["3.4"] + [f"3.4.{i}" for i in range(1, 20)]
_ZLIB = ["1.2.0", "1.2.0.2", "1.2.0.8", "1.2.2", "1.2.2.3", "1.2.2.4", "1.2.3.3", "1.2.3.4",
         "1.2.3.5", "1.2.5.1", "1.2.5.2"]
_GCC = ["3.0", "3.3", "3.3.1", "3.4", "3.4.2", "3.4.4", "4.0.0", "4.2.0", "4.3.0"]
POLICY_VERSIONS = {
    "x86_64": {"CXXABI": _CXXABI, "GLIBCXX": _GLIBCXX, "ZLIB": _ZLIB, "LIBATOMIC": [],
               "GCC": _GCC + ["4.7.0", "4.8.0"]},
    "aarch64": {"CXXABI": _CXXABI, "GLIBCXX": _GLIBCXX, "ZLIB": _ZLIB, "LIBATOMIC": ["1.0"],
                "GCC": _GCC + ["4.5.0", "4.7.0"]},
}
POLICIES = {"manylinux2014": "2.17", "manylinux_2_17": "2.17"}
# The dynamic loader each architecture names (needed for thread-local storage, for instance).
LOADERS = {"x86_64": "ld-linux-x86-64.so.2", "aarch64": "ld-linux-aarch64.so.1"}
MACHINES = {"Advanced Micro Devices X86-64": "x86_64", "AArch64": "aarch64"}
# musl's C library (its loader as well), as the musllinux policy names it. The policy lists
# libz.so.1 too, which this check holds to no floor: an object needing it fails.
MUSL_LIBC = {arch: f"libc.musl-{arch}.so.1" for arch in LOADERS}
PYTHON_NAME = re.compile(r"_?Py")
SHARED_OBJECT = re.compile(r"\.so(\.\d+)*$")


def vtuple(text: str) -> tuple[int, ...]:
    return tuple(int(p) for p in text.split("."))


def readelf(option: str, path: str) -> str:
    run = subprocess.run(["readelf", "-W", option, path], capture_output=True, text=True)
    if run.returncode != 0:
        raise RuntimeError(f"readelf {option} failed: {run.stderr.strip()}")
    return run.stdout


def needed_versions(path: str) -> list[str]:
    """The version names of the object's version needs section."""
    names, inside = [], False
    for line in readelf("-V", path).splitlines():
        if line.startswith("Version "):
            inside = line.startswith("Version needs section")
        elif inside and (m := re.search(r"Name: (\S+)", line)):
            names.append(m.group(1))
    return names


def symbols_by_version(path: str) -> dict[str, list[str]]:
    """The undefined dynamic symbols, by the version each asks for."""
    found: dict[str, list[str]] = {}
    for line in readelf("--dyn-syms", path).splitlines():
        fields = line.split()
        # Num: Value Size Type Bind Vis Ndx Name [(index)]
        if len(fields) >= 8 and fields[6] == "UND" and "@" in fields[7]:
            name, version = fields[7].split("@", 1)
            found.setdefault(version.lstrip("@"), []).append(name)
    return found


def check_object(path: str, floor: str, want_arch: str | None, libc: str | None = None,
                 musl_libcs: dict[str, tuple[str, set[str]]] | None = None) -> tuple[str | None, list[str]]:
    """Checks one shared object: (its summary line, or None when it fails; its faults). LIBC is
    the wheel's (glibc or musl), None for a bare object (musl when it needs musl's C library)."""
    with open(path, "rb") as f:
        if f.read(4) != b"\x7fELF":
            return None, ["not an ELF file"]
    header = readelf("-h", path)
    machine = re.search(r"^\s*Machine:\s*(.+?)\s*$", header, re.M)
    elf_class = re.search(r"^\s*Class:\s*(\S+)", header, re.M)
    arch = MACHINES.get(machine.group(1) if machine else "")
    if arch is None or not elf_class or elf_class.group(1) != "ELF64":
        seen = f"{elf_class.group(1) if elf_class else '?'} {machine.group(1) if machine else '?'}"
        return None, [f"architecture {seen} is neither x86_64 nor aarch64 (64-bit)"]
    faults = []
    if want_arch and arch != want_arch:
        faults.append(f"an {arch} object in an {want_arch} wheel")

    dynamic = readelf("-d", path)
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+?)\]", dynamic)
    if libc == "musl" or (libc is None and MUSL_LIBC[arch] in needed):
        return check_musl_object(path, arch, dynamic, needed, musl_libcs, faults)
    for lib in needed:
        if lib not in POLICY_LIBS and lib != LOADERS[arch]:
            faults.append(f"needs {lib}, outside the manylinux2014 policy's libraries")
    # Packed relative relocations, by every sign of them: loaders before glibc 2.36 do not
    # apply them (and the version that asks for them is glibc 2.36's).
    relr = packed_relocations(path, dynamic)
    versions = needed_versions(path)
    symbols = symbols_by_version(path) if versions else {}

    def users(version: str) -> str:
        names = sorted(symbols.get(version, []))
        if not names:
            return version
        more = f" and {len(names) - 3} more" if len(names) > 3 else ""
        return f"{version} ({', '.join(names[:3])}{more})"

    allowed = POLICY_VERSIONS[arch]
    highest: tuple[int, ...] | None = None
    for version in versions:
        space, _, number = version.partition("_")
        if version == "GLIBC_ABI_DT_RELR":
            relr.append("the version GLIBC_ABI_DT_RELR")
        elif space == "GLIBC":
            if not re.fullmatch(r"\d+(\.\d+)+", number):
                faults.append(f"needs {users(version)} (glibc's private interface)")
                continue
            if vtuple(number) > vtuple(floor):
                faults.append(f"needs {users(version)}, newer than glibc {floor}")
            highest = max(highest or (), vtuple(number))
        elif space in allowed and number not in allowed[space]:
            faults.append(f"needs {users(version)}, beyond what the manylinux2014 policy allows")
    if relr:
        faults.append(f"packs its relative relocations ({', '.join(relr)}), which loaders before glibc 2.36 refuse")
    if faults:
        return None, faults
    top = "GLIBC_" + ".".join(map(str, highest)) if highest else "no GLIBC_ version"
    return f"{arch}, {top}, needs {' '.join(needed) or 'nothing'}", []


def packed_relocations(path: str, dynamic: str) -> list[str]:
    """Every sign of packed relative relocations but the glibc version asking for them."""
    relr = [f"DT_{t}" for t in sorted(set(re.findall(r"\((RELR|RELRSZ)\)", dynamic)))]
    if re.search(r"\]\s+\.relr\.dyn\s", readelf("-S", path)):
        relr.insert(0, "a .relr.dyn section")
    return relr


def dynamic_symbols(path: str) -> tuple[dict[str, str], set[str]]:
    """The undefined dynamic symbols (name: binding) and the names of the defined ones."""
    undefined: dict[str, str] = {}
    defined: set[str] = set()
    for line in readelf("--dyn-syms", path).splitlines():
        fields = line.split()
        if len(fields) < 8 or not fields[0].endswith(":") or fields[4] == "LOCAL":
            continue
        name = fields[7].split("@", 1)[0]
        if fields[6] == "UND":
            undefined[name] = fields[4]
        elif fields[3] != "SECTION":
            defined.add(name)
    return undefined, defined


def check_musl_object(path: str, arch: str, dynamic: str, needed: list[str],
                      musl_libcs: dict[str, tuple[str, set[str]]] | None,
                      faults: list[str]) -> tuple[str | None, list[str]]:
    """The musl half of check_object."""
    reference = (musl_libcs or {}).get(arch)
    if reference is None:
        return None, faults + [f"a musl object, and no {arch} musl C library to hold it to was given (--musl-libc)"]
    libc_path, exported = reference
    for lib in needed:
        if lib != MUSL_LIBC[arch]:
            hint = f" (musl's C library is named {MUSL_LIBC[arch]})" if lib.startswith(("libc.", "ld-musl")) else ""
            faults.append(f"needs {lib}, outside the musllinux policy's libraries{hint}")
    undefined, _ = dynamic_symbols(path)
    missing = sorted(name for name, bind in undefined.items()
                     if bind != "WEAK" and name not in exported and not PYTHON_NAME.match(name))
    if missing:
        more = f" and {len(missing) - 8} more" if len(missing) > 8 else ""
        faults.append(f"needs {', '.join(missing[:8])}{more}, which the musl floor's C library ({libc_path}) does not export")
    versions = needed_versions(path)
    if versions:
        faults.append(f"needs the symbol versions {', '.join(versions)}, which musl's C library does not define")
    relr = packed_relocations(path, dynamic)
    if relr:
        faults.append(f"packs its relative relocations ({', '.join(relr)}), which musl's loader applies only from 1.2.4 on")
    if faults:
        return None, faults
    return f"{arch}, musl, needs {' '.join(needed) or 'nothing'}", []


def musl_reference(path: str) -> tuple[str, tuple[str, set[str]]]:
    """A --musl-libc argument: (its architecture, (its path, the names it exports))."""
    if not os.path.isfile(path):
        raise ValueError(f"--musl-libc {path}: no such file")
    with open(path, "rb") as f:
        if f.read(4) != b"\x7fELF":
            raise ValueError(f"--musl-libc {path}: not an ELF file")
    machine = re.search(r"^\s*Machine:\s*(.+?)\s*$", readelf("-h", path), re.M)
    arch = MACHINES.get(machine.group(1) if machine else "")
    if arch is None:
        raise ValueError(f"--musl-libc {path}: neither x86_64 nor aarch64")
    _, exported = dynamic_symbols(path)
    if "malloc" not in exported:
        raise ValueError(f"--musl-libc {path}: exports no malloc, not a C library")
    return arch, (path, exported)


def wheel_libc(path: str) -> str | None:
    """glibc or musl, as every platform tag of the wheel's name says, or None."""
    name = os.path.basename(path)[: -len(".whl")]
    libcs = {"musl" if tag.startswith("musllinux_") else "glibc" for tag in name.split("-")[-1].split(".")}
    return libcs.pop() if len(libcs) == 1 else None


def wheel_arch(path: str) -> str | None:
    """The architecture every platform tag of the wheel's name gives, or None."""
    name = os.path.basename(path)[: -len(".whl")]
    arches = {next((a for a in LOADERS if tag.endswith("_" + a)), tag) for tag in name.split("-")[-1].split(".")}
    return arches.pop() if len(arches) == 1 and next(iter(arches)) in LOADERS else None


def check_path(path: str, floor: str, musl_libcs: dict[str, tuple[str, set[str]]] | None = None) -> bool:
    """Checks a wheel or a shared object, printing a line for each object or fault."""
    def fail(shown: str, fault: str) -> bool:
        print(f"floor: FAIL {shown}: {fault}")
        return False

    if not os.path.isfile(path):
        return fail(path, "no such file")
    if not path.endswith(".whl"):
        return check_objects([(path, path)], floor, None, None, musl_libcs)
    want = wheel_arch(path)
    if want is None:
        return fail(path, "its platform tag names no single architecture of x86_64 and aarch64")
    libc = wheel_libc(path)
    if libc is None:
        return fail(path, "its platform tags name both glibc and musl")
    if not zipfile.is_zipfile(path):
        return fail(path, "not a zip file")
    with tempfile.TemporaryDirectory(prefix="floor-") as tmp, zipfile.ZipFile(path) as z:
        objects = [(f"{path}:{m}", z.extract(m, tmp)) for m in z.namelist() if SHARED_OBJECT.search(m)]
        if not objects:
            return fail(path, "holds no shared object")
        return check_objects(objects, floor, want, libc, musl_libcs)


def check_objects(objects: list[tuple[str, str]], floor: str, want: str | None, libc: str | None,
                  musl_libcs: dict[str, tuple[str, set[str]]] | None) -> bool:
    ok = True
    for shown, real in objects:
        try:
            line, faults = check_object(real, floor, want, libc, musl_libcs)
        except RuntimeError as e:
            line, faults = None, [str(e)]
        for fault in faults:
            print(f"floor: FAIL {shown}: {fault}")
        if line:
            print(f"floor: {shown}: {line}")
        ok = ok and not faults
    return ok


def main(argv: list[str] | None = None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--glibc", help="the glibc floor (default: the policy's, 2.17)")
    parser.add_argument("--policy", default="manylinux2014", choices=sorted(POLICIES))
    parser.add_argument("--musl-libc", action="append", default=[], metavar="LIBC_SO",
                        help="the C library of the oldest musl, for musl objects of its architecture")
    parser.add_argument("paths", nargs="+", metavar="PATH", help="a wheel or a shared object")
    args = parser.parse_args(argv)
    floor = args.glibc or POLICIES[args.policy]
    if not re.fullmatch(r"\d+\.\d+", floor):
        parser.error(f"--glibc takes a version such as 2.17, not {floor!r}")
    if shutil.which("readelf") is None:
        print("floor: readelf (binutils) is not installed", file=sys.stderr)
        return 2
    musl_libcs: dict[str, tuple[str, set[str]]] = {}
    for libc_path in args.musl_libc:
        try:
            arch, reference = musl_reference(libc_path)
        except (ValueError, RuntimeError) as e:
            parser.error(str(e))
        if arch in musl_libcs:
            parser.error(f"two musl C libraries for {arch}: {musl_libcs[arch][0]} and {libc_path}")
        musl_libcs[arch] = reference
    results = [check_path(p, floor, musl_libcs) for p in args.paths]
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
