"""BinaryPayload: construction, attributes, repr and pickling."""

import copy
import pickle

import pytest

from quarn import BinaryPayload

XLSX = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"


def test_class_shape():
    assert BinaryPayload.__module__ == "quarn._native"
    assert BinaryPayload.__text_signature__ == "(data, content_type, content_disposition=None)"
    assert BinaryPayload.__doc__.startswith("A binary endpoint response, such as an XLSX workbook.\n\n`data`")
    assert BinaryPayload.data.__doc__ == "The response body."
    with pytest.raises(TypeError):
        class Sub(BinaryPayload):  # noqa: F841
            pass


def test_attributes():
    body = b"abc"
    p = BinaryPayload(body, XLSX, "attachment; filename=x.xlsx")
    assert p.data is body and p.data is p.data
    assert p.content_type == XLSX
    assert p.content_disposition == "attachment; filename=x.xlsx"
    assert p.byte_len == 3 and len(p) == 3
    empty = BinaryPayload(data=b"", content_type="a/b")
    assert (empty.byte_len, len(empty), empty.content_disposition) == (0, 0, None)


@pytest.mark.parametrize("content_type, data, text", [
    (XLSX, b"abc", f"BinaryPayload(byte_len=3, content_type='{XLSX}')"),
    ("text/csv; charset=utf-8", b"a", "BinaryPayload(byte_len=1, content_type='text/csv')"),
    (" ;x", b"", "BinaryPayload(byte_len=0, content_type='')"),
    ("\u2003it's/x ", b"12", "BinaryPayload(byte_len=2, content_type='it's/x')"),
])
def test_repr(content_type, data, text):
    p = BinaryPayload(data, content_type, "secret-looking disposition")
    assert repr(p) == text and str(p) == text


def test_content_type_kept_whole():
    assert BinaryPayload(b"", "text/csv; charset=utf-8").content_type == "text/csv; charset=utf-8"


def test_bytes_subclass_kept():
    class B(bytes):
        pass

    b = B(b"xy")
    assert BinaryPayload(b, "a/b").data is b


@pytest.mark.parametrize("args", [
    ("abc", "a/b"),
    (b"abc", 1),
    (b"abc", "a/b", 1),
    (b"abc",),
])
def test_type_refusals(args):
    with pytest.raises(TypeError):
        BinaryPayload(*args)
    with pytest.raises(TypeError):
        BinaryPayload(b"", "a/b", bogus=1)


def test_immutable():
    p = BinaryPayload(b"a", "a/b")
    for name in ("data", "content_type", "content_disposition", "byte_len", "other"):
        with pytest.raises(AttributeError):
            setattr(p, name, 1)


@pytest.mark.parametrize("roundtrip", [lambda p: pickle.loads(pickle.dumps(p)), copy.copy, copy.deepcopy])
@pytest.mark.parametrize("disposition", [None, "attachment"])
def test_pickle_and_copy(roundtrip, disposition):
    p = BinaryPayload(b"\x00\x01", "a/b", disposition)
    q = roundtrip(p)
    assert q is not p and q != p  # identity equality
    assert (q.data, q.content_type, q.content_disposition) == (b"\x00\x01", "a/b", disposition)
