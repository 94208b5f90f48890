// The generic model class made from a record's field table (limited C API, heap types).
//
// Each class is built once per process by model_type(): name and module from the record
// and its registration, base object only, not subclassable, no instance dict, no weak
// references, immutable type, and an instance that stores the record inline after the
// object header. Its members all walk the field table:
//   - a keyword-only constructor with every field required (the binder's TypeError texts;
//     conversion failures carry the note "while processing '<field>'"). Exact numbers are
//     converted after every other argument, raw JSON texts parsed last. Enumerated texts
//     (TitleCaseBool, YnFlag, FiscalPeriod) take any str; 8- and 32-bit integers (the
//     calendar quarter among them) outside their width raise OverflowError "out of range
//     integral type conversion attempted"; booleans take bool or NumPy's boolean scalar;
//   - a held leap second reads as second 59 with a UserWarning at every conversion;
//   - one read-only attribute per visible field, converting the stored value to a new
//     Python object on every read;
//   - to_dict(), __repr__ (render_repr), == and != field by field (NotImplemented for
//     anything else), __getnewargs_ex__ for pickling and copying, __match_args__, and
//     __hash__ = None.
// Fields flagged kFieldHidden (secret URLs) are held and taken by the constructor and
// pickling, but are neither attributes nor in to_dict or __match_args__; the repr shows them
// through the secret-repr hook ("[REDACTED URL]" unless the hook says otherwise).
#pragma once
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <string_view>

#include "record.h"

namespace quarn::py {

// The model class of `desc`, created on the first call with `module` as its __module__
// (e.g. "quarn._native.quote"); later calls return the same class. New reference.
PyObject* model_type(const rec::RecordDesc& desc, const char* module);
// The class of `desc` if it exists, else creates it in the module its registration names
// (ModelReg); nullptr with SystemError when the record is not registered. Borrowed.
PyTypeObject* model_type_of(const rec::RecordDesc& desc);

// A new list holding one new model object per record, in order; the records are moved out,
// or taken over in place when they are row blocks (exact numbers are put in their canonical
// form on the way).
PyObject* records_to_list(rec::RecordList&& records);
// Makes the reader lay out the rows of every model class whose instances come from malloc in
// their objects' own blocks (records_to_list then makes the objects in place); called once at
// module start-up.
void install_row_blocks();
// One new model object from a record of `desc`, moved (move = true) or copied.
PyObject* model_from_record(const rec::RecordDesc& desc, void* record, bool move);
// The record of a model class, or nullptr when `type` is not one.
const rec::RecordDesc* model_desc(PyTypeObject* type);
// The record stored in `obj`, or nullptr when `obj` is not an instance of `desc`'s class.
void* model_record(PyObject* obj, const rec::RecordDesc& desc);

// Python form of one member of a record (attribute form), for hand-written members.
PyObject* member_to_py(const rec::FieldDesc& field, const void* record);

// The stored text of the text-kind field `py_name` of `self` (hidden fields included), as a
// new str, for members that other units add through ModelExtras; TypeError when `self` is not
// an instance of `desc`'s class, SystemError when the record has no such text field.
PyObject* model_field_text(PyObject* self, const rec::RecordDesc& desc, const char* py_name);

// ---- additions for classes with members of their own ------------------------------------
// Registered before the class is created (e.g. from a static initialiser of the domain's
// model file); the pointers must stay valid for the life of the process. Every function in
// them is an entry point of its own and goes behind the exception barrier (barrier.h).
struct ModelExtras {
  const PyMethodDef* methods = nullptr;  // extra methods, terminated by a {nullptr} entry
  const PyGetSetDef* getset = nullptr;   // extra getters after the field attributes, terminated
  reprfunc repr = nullptr;               // replaces the generic __repr__
  const char* doc = nullptr;             // replaces the generated text-signature docstring
};
void set_model_extras(const rec::RecordDesc& desc, const ModelExtras* extras);

// How a hidden secret-URL field shows in the generic repr: returns a new str to insert as it
// is (the default returns "[REDACTED URL]").
using SecretReprFn = PyObject* (*)(std::string_view url);
void set_secret_repr(SecretReprFn fn);

}  // namespace quarn::py
