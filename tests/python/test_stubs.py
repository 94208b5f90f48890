"""The facade package mirrors the extension: the same objects under the public names."""

import importlib
import sys
import types

import quarn
import quarn._native as native

ROOT_NAMES = [
    "QuarnClient",
    "BinaryPayload",
    "__version__",
    "reveal_secret_urls",
    "set_reveal_secret_urls",
    "QuarnError",
    "QuarnValidationError",
    "QuarnConfigError",
    "QuarnTransportError",
    "QuarnStatusError",
    "QuarnDecodeError",
]


def test_root_facade_reexports_eleven_names():
    assert quarn.__all__ == ROOT_NAMES
    for name in ROOT_NAMES[:5]:
        assert getattr(quarn, name) is getattr(native, name)
    for name in ROOT_NAMES[5:]:
        assert getattr(quarn, name) is getattr(native.errors, name)
    assert quarn.__version__ == "1.0.0"


def test_errors_and_client_facades():
    import quarn.client
    import quarn.errors

    assert quarn.errors.__all__ == ROOT_NAMES[5:]
    for name in quarn.errors.__all__:
        assert getattr(quarn.errors, name) is getattr(native.errors, name)
    assert quarn.client.__all__ == ["QuarnClient"]
    assert quarn.client.QuarnClient is native.QuarnClient


def _domain_modules():
    prefix = "quarn._native."
    return sorted(
        name
        for name, module in list(sys.modules.items())
        if name.startswith(prefix) and name != prefix + "errors" and isinstance(module, types.ModuleType)
        and not name[len(prefix):].startswith("_")  # private fixtures have no facade
    )


def test_every_domain_submodule_has_a_facade_with_its_classes():
    names = _domain_modules()
    assert "quarn._native.quote" in names
    for dotted in names:
        source = sys.modules[dotted]
        classes = [n for n in source.__all__ if not isinstance(getattr(source, n), types.ModuleType)]
        facade = importlib.import_module("quarn." + dotted[len("quarn._native.") :])
        assert facade.__all__ == classes, dotted
        for name in classes:
            assert getattr(facade, name) is getattr(source, name), (dotted, name)
