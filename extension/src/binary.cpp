// BinaryPayload: its type, constructor, accessors, repr, equality and pickling.
#include "binary.h"

#include <new>
#include <optional>
#include <string>
#include <utility>

#include "barrier.h"
#include "binding.h"
#include "doc_texts.h"
#include "values.h"

namespace quarn::py::binary {
namespace {

// The object header must stay the first member, since as_payload() casts between the two pointer
// types. The interpreter allocates and frees this struct as raw memory, so alloc() and dealloc()
// run the constructors and destructors of the C++ members by hand.
struct Payload {
  PyObject_HEAD
  PyObject* data;  // a bytes object (or an instance of a subclass)
  std::string content_type;
  std::optional<std::string> content_disposition;
};

Payload* as_payload(PyObject* self) { return reinterpret_cast<Payload*>(self); }

// The length is passed explicitly, so a NUL inside the text does not cut it short. The bytes are
// decoded as UTF-8; text that does not decode gives nullptr with an error set.
PyObject* new_text(const std::string& s) {
  return PyUnicode_FromStringAndSize(s.data(), static_cast<Py_ssize_t>(s.size()));
}

// Takes its own reference to data, so the caller still releases the one it holds, whether this
// succeeds or not.
PyObject* alloc(PyTypeObject* cls, PyObject* data, std::string content_type, std::optional<std::string> disposition) {
  auto alloc_fn = reinterpret_cast<allocfunc>(PyType_GetSlot(cls, Py_tp_alloc));
  PyObject* self = alloc_fn ? alloc_fn(cls, 0) : PyType_GenericAlloc(cls, 0);
  if (!self) return nullptr;
  Payload* p = as_payload(self);
  Py_INCREF(data);
  p->data = data;
  // The memory holds no live C++ objects yet, so the members are constructed in place; assigning
  // to them would be undefined. Both moves are noexcept, so no half-built object can reach
  // dealloc().
  new (&p->content_type) std::string(std::move(content_type));
  new (&p->content_disposition) std::optional<std::string>(std::move(disposition));
  return self;
}

// The type is read before the memory is freed. An instance of a heap type owns a reference to its
// type, and that one is dropped last, because tp_free is looked up on the type.
void dealloc(PyObject* self) {
  Payload* p = as_payload(self);
  PyTypeObject* tp = Py_TYPE(self);
  Py_XDECREF(p->data);
  p->content_type.~basic_string();
  p->content_disposition.~optional();
  auto free_fn = reinterpret_cast<freefunc>(PyType_GetSlot(tp, Py_tp_free));
  free_fn(self);
  Py_DECREF(tp);
}

// The order here is the order of v[] in py_new and of the tuple from py_getnewargs; change them
// together. content_disposition may be left out, and py_new then sees a null pointer for it.
constexpr Param kParams[] = {
    {"data", false, true},
    {"content_type", false, true},
    {"content_disposition", false, false},
};
constexpr Signature kSignature{"BinaryPayload", kParams, 3};

// The values in v are borrowed from args and kwargs, so the early returns and a throwing string
// copy have nothing to release.
PyObject* py_new(PyTypeObject* cls, PyObject* args, PyObject* kwargs) {
  PyObject* v[3] = {};
  if (bind_tuple(kSignature, args, kwargs, v) < 0) return nullptr;
  PyObject* data = v[0];
  // Instances of bytes subclasses pass and are kept as they are; a bytearray is refused, with a
  // note naming the argument.
  if (!PyBytes_Check(data)) {
    raise_not_instance(data, "bytes");
    add_note("data");
    return nullptr;
  }
  std::string_view ct;
  if (arg_str(v[1], "content_type", &ct) < 0) return nullptr;
  std::optional<std::string_view> cd;
  if (arg_opt_str(v[2], "content_disposition", &cd) < 0) return nullptr;
  std::optional<std::string> disposition;
  if (cd) disposition.emplace(*cd);
  // The views own no text, so it is copied into strings that live as long as the object.
  return alloc(cls, data, std::string(ct), std::move(disposition));
}

PyObject* get_data(PyObject* self, void*) { return Py_NewRef(as_payload(self)->data); }
PyObject* get_content_type(PyObject* self, void*) { return new_text(as_payload(self)->content_type); }
PyObject* get_content_disposition(PyObject* self, void*) {
  const auto& cd = as_payload(self)->content_disposition;
  return cd ? new_text(*cd) : Py_NewRef(Py_None);
}
// Serves both len() and byte_len. A failure is -1 with an error set, which get_byte_len must turn
// into nullptr.
Py_ssize_t length(PyObject* self) { return PyBytes_Size(as_payload(self)->data); }
PyObject* get_byte_len(PyObject* self, void*) {
  Py_ssize_t n = length(self);
  if (n < 0) return nullptr;
  return PyLong_FromSsize_t(n);
}

// Shows the size and the bare media type, never the body. With 12 bytes and "text/csv;
// charset=utf-8", the cut at ';' gives BinaryPayload(byte_len=12, content_type='text/csv').
PyObject* py_repr(PyObject* self) {
  Payload* p = as_payload(self);
  Py_ssize_t n = PyBytes_Size(p->data);
  if (n < 0) return nullptr;
  std::string_view media(p->content_type);
  size_t semi = media.find(';');
  if (semi != std::string_view::npos) media = media.substr(0, semi);
  media = trim_unicode_ws(media);
  std::string text = "BinaryPayload(byte_len=" + std::to_string(n) + ", content_type='";
  text.append(media).append("')");
  return new_text(text);
}

// Pickling and copying pass this tuple back to __new__, so it must satisfy py_new. An absent
// disposition travels as None, which arg_opt_str reads as absent again.
PyObject* py_getnewargs(PyObject* self, PyObject*) {
  Payload* p = as_payload(self);
  PyObject* ct = new_text(p->content_type);
  if (!ct) return nullptr;
  PyObject* cd = get_content_disposition(self, nullptr);
  if (!cd) {
    Py_DECREF(ct);
    return nullptr;
  }
  // The tuple takes references of its own, so ct and cd are released whether or not it was made.
  PyObject* t = PyTuple_Pack(3, p->data, ct, cd);
  Py_DECREF(ct);
  Py_DECREF(cd);
  return t;
}

// The null setters make these attributes read-only.
PyGetSetDef g_getset[] = {
    {"data", guarded<&get_data, "BinaryPayload.data">, nullptr, texts::kBinaryDataDoc, nullptr},
    {"content_type", guarded<&get_content_type, "BinaryPayload.content_type">, nullptr, texts::kBinaryContentTypeDoc,
     nullptr},
    {"content_disposition", guarded<&get_content_disposition, "BinaryPayload.content_disposition">, nullptr,
     texts::kBinaryContentDispositionDoc, nullptr},
    {"byte_len", guarded<&get_byte_len, "BinaryPayload.byte_len">, nullptr, texts::kBinaryByteLenDoc, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyMethodDef g_methods[] = {
    {"__getnewargs__", method<&py_getnewargs, "BinaryPayload.__getnewargs__">(), METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

constexpr auto kDoc = texts::join(texts::kBinarySignature, texts::kBinaryDoc);

PyType_Slot g_slots[] = {
    {Py_tp_new, slot<&py_new, "BinaryPayload.__new__">()},
    {Py_tp_dealloc, slot<&dealloc, "BinaryPayload deallocation">()},
    {Py_tp_repr, slot<&py_repr, "BinaryPayload.__repr__">()},
    {Py_tp_getset, g_getset},
    {Py_tp_methods, g_methods},
    {Py_sq_length, slot<&length, "BinaryPayload.__len__">()},
    {Py_mp_length, slot<&length, "BinaryPayload.__len__">()},
    {Py_tp_doc, const_cast<char*>(kDoc.text)},
    {0, nullptr},
};

// Without the base-type flag Python code cannot subclass this type. The part of the name before
// the last dot becomes __module__, through which pickle finds the class again.
PyType_Spec g_spec = {"quarn._native.BinaryPayload", sizeof(Payload), 0, Py_TPFLAGS_DEFAULT, g_slots};

PyObject* g_type = nullptr;

}  // namespace

PyObject* type() {
  // Creating the type can let other code run that gets here as well, so g_type is checked again
  // afterwards and the later copy is dropped. All payloads thus share one class. The global keeps
  // its reference; callers borrow it.
  if (!g_type) {
    PyObject* made = PyType_FromSpec(&g_spec);
    if (!made) return nullptr;
    if (g_type) {
      Py_DECREF(made);
    } else {
      g_type = made;
    }
  }
  return g_type;
}

PyObject* from(BinaryResponse response) {
  PyObject* cls = type();
  if (!cls) return nullptr;
  // A response without a body becomes an empty bytes object, not an error.
  const ByteBuffer* body = response.body.get();
  PyObject* data = body ? PyBytes_FromStringAndSize(body->data(), static_cast<Py_ssize_t>(body->size()))
                        : PyBytes_FromStringAndSize("", 0);
  if (!data) return nullptr;
  // The arguments are only moved, which cannot throw, so data is not leaked here. alloc() took its
  // own reference, and the one held here is dropped next, on success and failure alike.
  PyObject* out = alloc(reinterpret_cast<PyTypeObject*>(cls), data, std::move(response.content_type),
                        std::move(response.content_disposition));
  Py_DECREF(data);
  response.body.reset();
  return out;
}

}  // namespace quarn::py::binary
