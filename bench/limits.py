"""Builds and loads the benchmark's native helper (bench/native/limits.cpp): the JSON walk and
the empty-object builder that measure the machine's limit beside quarn. It is compiled once
per source change into bench/results/native/ with the library's own optimisation flags and
linked against the system simdjson; when that fails the limit rows show as unavailable."""

from __future__ import annotations

import hashlib
import importlib.util
import os
import subprocess
import sys
import sysconfig
from types import ModuleType

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "native", "limits.cpp")


def load(build_dir: str | None = None) -> tuple[ModuleType | None, str]:
    """The helper module, or None and the reason it is unavailable."""
    build_dir = build_dir or os.path.join(HERE, "results", "native")
    with open(SOURCE, "rb") as fh:
        digest = hashlib.sha256(fh.read() + sys.version.encode()).hexdigest()[:12]
    suffix = sysconfig.get_config_var("EXT_SUFFIX") or ".so"
    target = os.path.join(build_dir, f"_bench_limits-{digest}{suffix}")
    if not os.path.exists(target):
        os.makedirs(build_dir, exist_ok=True)
        include = sysconfig.get_paths()["include"]
        cmd = ["g++", "-O3", "-DNDEBUG", "-DSIMDJSON_THREADS_ENABLED=1", "-std=gnu++20", "-shared",
               "-fPIC", f"-I{include}", SOURCE, "-lsimdjson", "-o", target + ".tmp"]
        try:
            proc = subprocess.run(cmd, capture_output=True, text=True, timeout=300)
        except (OSError, subprocess.TimeoutExpired) as exc:
            return None, f"compiling the helper failed: {exc}"
        if proc.returncode != 0:
            return None, "compiling the helper failed: " + (proc.stderr.strip()[-300:])
        os.replace(target + ".tmp", target)
    spec = importlib.util.spec_from_file_location("_bench_limits", target)
    try:
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
    except Exception as exc:  # noqa: BLE001
        return None, f"loading the helper failed: {exc}"
    return module, ""
