"""Start-up figures, each from fresh interpreters: `import quarn` and the first `QuarnClient(...)`,
`import requests, msgspec`, and the import of a module that defines quarn's model classes as
pydantic models (the same class names, fields and field types, read from quarn's type stubs).
"""

from __future__ import annotations

import ast
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
STUBS = os.path.join(os.path.dirname(HERE), "python", "quarn", "_native")
PYDANTIC_MODULE = "quarn_bench_pydantic_models"

_QUARN = """
import json, time
t0 = time.perf_counter()
import quarn
t1 = time.perf_counter()
client = quarn.QuarnClient(token="bench", base_url="http://127.0.0.1:9")
t2 = time.perf_counter()
print(json.dumps([t1 - t0, t2 - t1]))
"""
_REQUESTS_MSGSPEC = """
import json, time
t0 = time.perf_counter()
import requests, msgspec
print(json.dumps([time.perf_counter() - t0]))
"""
_PYDANTIC = """
import json, sys, time, warnings
warnings.simplefilter("ignore")
sys.path.insert(0, {directory!r})
t0 = time.perf_counter()
import {module}
print(json.dumps([time.perf_counter() - t0, len({module}.MODELS)]))
"""


def _annotation(node: ast.expr) -> str:
    text = ast.unparse(node)
    text = text.replace("builtins.", "")
    # Model classes of other modules are named by their dotted path in the stubs.
    return re.sub(r"\bquarn\._native(?:\.\w+)*\.(\w+)", r"\1", text)


def model_classes(stub_dir: str = STUBS) -> list[tuple[str, list[tuple[str, str]]]]:
    """(class name, [(field, annotation)]) of every model class in the stubs: the classes with
    a `to_dict` method, their fields being the properties."""
    out = []
    for root, _, files in sorted(os.walk(stub_dir)):
        for name in sorted(files):
            if not name.endswith(".pyi"):
                continue
            with open(os.path.join(root, name)) as fh:
                tree = ast.parse(fh.read())
            for node in tree.body:
                if not isinstance(node, ast.ClassDef):
                    continue
                methods = {f.name for f in node.body if isinstance(f, ast.FunctionDef)}
                if "to_dict" not in methods:
                    continue
                fields = [(f.name, _annotation(f.returns)) for f in node.body
                          if isinstance(f, ast.FunctionDef) and f.returns is not None
                          and any(isinstance(d, ast.Name) and d.id == "property"
                                  for d in f.decorator_list)]
                out.append((node.name, fields))
    return out


def pydantic_source(classes: list[tuple[str, list[tuple[str, str]]]]) -> str:
    lines = ["from __future__ import annotations", "import datetime", "import typing",
             "from pydantic import BaseModel, ConfigDict", ""]
    names = []
    for name, fields in classes:
        if name in names:
            continue
        names.append(name)
        lines.append(f"class {name}(BaseModel):")
        lines.append("    model_config = ConfigDict(frozen=True, protected_namespaces=())")
        for field, ann in fields:
            lines.append(f"    {field}: {ann}")
        lines.append("")
    lines.append(f"MODELS = [{', '.join(names)}]")
    lines.append("for _m in MODELS:")
    lines.append("    _m.model_rebuild()")
    return "\n".join(lines) + "\n"


def _runs(code: str, runs: int) -> list[list[float]]:
    out = []
    for _ in range(runs):
        p = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                           timeout=120, env=os.environ.copy())
        if p.returncode != 0:
            raise RuntimeError((p.stderr or p.stdout).strip()[-400:])
        out.append(json.loads(p.stdout.strip().splitlines()[-1]))
    return out


def measure(runs: int) -> dict:
    """Medians of `runs` fresh interpreters each (seconds), with every sample."""
    result: dict = {"runs": runs}
    try:
        q = _runs(_QUARN, runs)
        result["import_quarn"] = _summary([r[0] for r in q])
        result["first_client"] = _summary([r[1] for r in q])
    except RuntimeError as exc:
        result["quarn_error"] = str(exc)
    try:
        result["import_requests_msgspec"] = _summary([r[0] for r in _runs(_REQUESTS_MSGSPEC, runs)])
    except RuntimeError as exc:
        result["requests_msgspec_error"] = str(exc)
    classes = model_classes()
    with tempfile.TemporaryDirectory(prefix="quarn-bench-startup-") as d:
        with open(os.path.join(d, PYDANTIC_MODULE + ".py"), "w") as fh:
            fh.write(pydantic_source(classes))
        try:
            p = _runs(_PYDANTIC.format(directory=d, module=PYDANTIC_MODULE), runs)
            result["import_pydantic_models"] = _summary([r[0] for r in p])
            result["pydantic_models"] = int(p[0][1])
        except RuntimeError as exc:
            result["pydantic_error"] = str(exc)
    result["stub_model_classes"] = len(classes)
    return result


def _summary(xs: list[float]) -> dict:
    return {"median_s": statistics.median(xs), "min_s": min(xs), "samples_s": xs}


if __name__ == "__main__":
    print(json.dumps(measure(int(sys.argv[1]) if len(sys.argv) > 1 else 3), indent=2))
