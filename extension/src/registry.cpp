/*
 * Keeps two process-wide linked lists, one of model classes and one of namespace classes, and
 * turns them on demand into the views that describe the Python package. Registration pushes a node
 * on the front of its list without a lock. The queries walk from the newest node to the oldest and
 * build a fresh result on each call, sorted by name so that registration order does not show.
 * Results point at the registered nodes themselves, so a node must stay alive and unchanged once
 * it is pushed.
 */
#include "registry.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>

namespace quarn::py {
namespace {

// Constant-initialised, so registrations from any translation unit's static initialisers
// find the heads ready whatever the initialisation order.
std::atomic<ModelReg*> g_models{nullptr};
std::atomic<NamespaceReg*> g_namespaces{nullptr};

// The release exchange publishes the node's fields together with its link, so a reader that
// acquires the head sees a complete node. A node may be pushed only once, because a second push
// would relink it and could close the list into a loop.
template <class Node>
void push_front(std::atomic<Node*>& head, Node* node) {
  Node* old = head.load(std::memory_order_acquire);
  do {
    // Set again on each pass: a failed exchange loads the current head into old, and a stale link
    // would drop nodes pushed by another thread in between.
    node->next = old;
  } while (!head.compare_exchange_weak(old, node, std::memory_order_release, std::memory_order_acquire));
}

constexpr std::string_view kRoot = "quarn._native";

// "quarn._native.statements.growth" -> {"statements", "growth"}; a module outside the
// root yields nothing.
std::vector<std::string> module_path(std::string_view dotted) {
  std::vector<std::string> parts;
  // The length test comes first so that reading the character after the root stays in range. That
  // character must be a dot, which turns away a name such as quarn._nativex.
  if (dotted.size() <= kRoot.size() || dotted.substr(0, kRoot.size()) != kRoot || dotted[kRoot.size()] != '.')
    return parts;
  std::string_view rest = dotted.substr(kRoot.size() + 1);
  while (!rest.empty()) {
    size_t dot = rest.find('.');
    // With no dot left, find gives npos and substr takes the whole rest. For statements.growth the
    // first pass finds the dot at 10 and takes statements, and the second takes growth and stops.
    parts.emplace_back(rest.substr(0, dot));
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  return parts;
}

// A mutable tree used while collecting; std::map keeps the children in byte order, which is
// the code-point order of UTF-8 names.
struct Building {
  std::string dotted;
  std::string short_name;
  std::vector<const ModelReg*> models;
  const NamespaceReg* ns = nullptr;
  std::map<std::string, std::unique_ptr<Building>> children;
};

// Creates missing levels on the way down, so a parent that no registration names still gets a
// node, with no models and a null ns. The returned pointer stays good while the tree grows, since
// each child has its own allocation.
Building* find_or_add(Building& root, const std::vector<std::string>& path) {
  Building* at = &root;
  for (const std::string& part : path) {
    auto& slot = at->children[part];
    if (!slot) {
      slot = std::make_unique<Building>();
      slot->dotted = at->dotted + "." + part;
      slot->short_name = part;
    }
    at = slot.get();
  }
  return at;
}

// Moves the strings and the model list out of the node, so a Building can be frozen only once.
ModuleNode freeze(Building& b) {
  ModuleNode n;
  n.dotted = std::move(b.dotted);
  n.short_name = std::move(b.short_name);
  n.models = std::move(b.models);
  std::sort(n.models.begin(), n.models.end(), [](const ModelReg* a, const ModelReg* c) {
    return std::strcmp(a->record().name, c->record().name) < 0;
  });
  n.ns = b.ns;
  for (auto& [name, child] : b.children) n.children.push_back(freeze(*child));
  return n;
}

// When two registrations share a class name, the newest one is found, since the walk starts at the
// head.
const NamespaceReg* find_namespace(const char* class_name) {
  for (const NamespaceReg* n = namespace_list(); n; n = n->next)
    if (std::strcmp(n->class_name, class_name) == 0) return n;
  return nullptr;
}

}  // namespace

void register_model(ModelReg* node) { push_front(g_models, node); }
void register_namespace(NamespaceReg* node) { push_front(g_namespaces, node); }

// The nodes live for the whole process, like the static tables they point into.
void register_models(const char* module, const RecordFn* records, uint32_t count) {
  // The record functions are stored, not called, so registering does not need the descriptors yet.
  for (uint32_t i = 0; i < count; ++i) register_model(new ModelReg{module, records[i], nullptr});
}

// The pointers are kept as given, so the strings and endpoint rows must live as long as the
// registry is used. A null endpoint table becomes null rows with a count of 0.
void register_namespace(const char* module, const char* class_name, const char* doc, const char* client_attr,
                        const char* parent_class, const char* parent_attr, const ep::EndpointTable* endpoints) {
  register_namespace(new NamespaceReg{module, class_name, doc, client_attr, parent_class, parent_attr,
                                      endpoints ? endpoints->rows : nullptr, endpoints ? endpoints->count : 0,
                                      nullptr});
}
const ModelReg* model_list() { return g_models.load(std::memory_order_acquire); }
const NamespaceReg* namespace_list() { return g_namespaces.load(std::memory_order_acquire); }

std::vector<ModuleNode> module_tree() {
  Building root;
  root.dotted = std::string(kRoot);
  for (const ModelReg* m = model_list(); m; m = m->next) {
    auto path = module_path(m->module);
    // An empty path would resolve to the root node, which is not part of the result.
    if (path.empty()) continue;
    find_or_add(root, path)->models.push_back(m);
  }
  for (const NamespaceReg* n = namespace_list(); n; n = n->next) {
    auto path = module_path(n->module);
    if (path.empty()) continue;
    // Models add up, but a module holds one namespace: if several name the same module, the last
    // one walked, which is the earliest registered, stays.
    find_or_add(root, path)->ns = n;
  }
  std::vector<ModuleNode> out;
  for (auto& [name, child] : root.children) out.push_back(freeze(*child));
  return out;
}

std::vector<const NamespaceReg*> client_namespaces() {
  std::vector<const NamespaceReg*> out;
  for (const NamespaceReg* n = namespace_list(); n; n = n->next)
    if (n->client_attr) out.push_back(n);
  std::sort(out.begin(), out.end(), [](const NamespaceReg* a, const NamespaceReg* b) {
    return std::strcmp(a->client_attr, b->client_attr) < 0;
  });
  return out;
}

std::vector<const NamespaceReg*> sub_namespaces(const char* parent_class) {
  std::vector<const NamespaceReg*> out;
  for (const NamespaceReg* n = namespace_list(); n; n = n->next)
    if (n->parent_class && n->parent_attr && std::strcmp(n->parent_class, parent_class) == 0) out.push_back(n);
  std::sort(out.begin(), out.end(), [](const NamespaceReg* a, const NamespaceReg* b) {
    return std::strcmp(a->parent_attr, b->parent_attr) < 0;
  });
  return out;
}

// A client attribute wins over a parent link. Otherwise the path grows leftwards: for parent_attr
// income under a class whose client_attr is statements, the first pass returns statements.income.
std::string client_path(const NamespaceReg& ns) {
  if (ns.client_attr) return ns.client_attr;
  if (ns.parent_class && ns.parent_attr) {
    // Parents are few and the chain is short; a cycle cannot occur in real declarations,
    // but bound the walk anyway.
    std::string path = ns.parent_attr;
    const NamespaceReg* parent = find_namespace(ns.parent_class);
    for (int depth = 0; parent && depth < 16; ++depth) {
      if (parent->client_attr) return std::string(parent->client_attr) + "." + path;
      if (!parent->parent_class || !parent->parent_attr) break;
      path = std::string(parent->parent_attr) + "." + path;
      parent = find_namespace(parent->parent_class);
    }
    // Reached when the chain ends before a client attribute is found; the result is then only the
    // part gathered so far.
    return path;
  }
  return {};
}

std::string model_doc_notes(const rec::RecordDesc& desc) {
  std::string out;
  for (uint32_t i = 0; i < desc.field_count; ++i) {
    const rec::FieldDesc& f = desc.fields[i];
    if (f.kind != rec::Kind::SecretUrl) continue;
    if (!out.empty()) out += '\n';
    out += std::string("NOTE: field `") + f.py_name +
           "` is a secret URL: it is stored privately and is only readable through its explicit "
           "`expose_secret_*` accessor.";
  }
  return out;
}

std::string property_doc(const NamespaceReg& ns) {
  std::string path = client_path(ns);
  return "The `" + path + "` endpoints, reached as `client." + path + "`.";
}

}  // namespace quarn::py
