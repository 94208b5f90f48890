"""Sorts the samples of `perf script` (call chains recorded with --call-graph dwarf) into the phases
of a quarn call on a large reply: transport, the decode's parts, the model pass, freeing, and
prints each phase's share (with its kernel part) and, given the number of calls profiled, its
CPU milliseconds per call (at 997 samples a second).

    perf script -i perf.data | python3 bench/perf_phases.py [CALLS [LEAVES]]

A sample goes to the first phase whose rule matches its chain; a chain broken inside libc is
judged by its innermost user frame (a bare memcpy is the transport's copy into the body, a bare
malloc the model pass). Made for the profiles of bench/profile_call.py; the rules name the
library's functions and need updating when those change."""
import sys, collections, re
RULES = [
 ("drop rows (model_dealloc, free)", lambda j, leafu: "model_dealloc" in j or "list_dealloc" in j or (("object_form" not in j and "records_to_list" not in j and "RecordList" not in j) and leafu in ("_int_free", "free", "_PyObject_Free"))),
 ("2nd pass: records_to_list (alloc objects, move records)", lambda j, leafu: "records_to_list" in j or ("object_form" not in j and "decode_json" not in j and "model_dealloc" not in j and "list_dealloc" not in j) and leafu in ("_int_malloc", "__brk", "malloc", "sysmalloc", "PyObject_Malloc", "_PyObject_Malloc")),
 ("decode: record list (fresh pages, construct)", lambda j, leafu: any(p in j for p in ("RecordList::emplace_back", "RecordList::reserve", "construct_<"))),
 ("decode: stage 1 (structural index)", lambda j, leafu: "stage1" in j),
 ("decode: string unescape into parser buffer (parse_string)", lambda j, leafu: "parse_string" in j),
 ("decode: numeric-string check (is_json_number)", lambda j, leafu: "is_json_number" in j or "valid_numeric_string" in j),
 ("decode: store_string (checks, copy into std::string, malloc)", lambda j, leafu: "store_string" in j),
 ("decode: field dispatch, get_text (plain)", lambda j, leafu: "Reader<false>::plain" in j or "get_text" in j),
 ("decode: object iteration, key match (object_form)", lambda j, leafu: "object_form" in j),
 ("decode: other", lambda j, leafu: "decode_json" in j or "for_each_element" in j),
 ("free record list after move (dtors, munmap)", lambda j, leafu: any(p in j for p in ("RecordList::~", "release_storage", "RecordList::clear")) ),
 
 ("munmap (body, parser, list)", lambda j, leafu: leafu.endswith("munmap")),
 ("transport (curl, socket copy, body memcpy+faults)", lambda j, leafu: any(p in j for p in ("curl", "Curl_", "ByteBuffer", "recv", "poll", "ossl", "SSL")) or leafu.startswith("__memcpy") or leafu.startswith("__memmove")),
]
tot=0; c=collections.Counter(); kc=collections.Counter(); leaf=collections.defaultdict(collections.Counter)
cur=None; frames=[]
def flush():
    global tot
    if cur is None: return
    tot+=1
    names=[f for _,f in frames]; j="\n".join(names)
    user=[f for k,f in frames if not k]
    leafu=user[0] if user else ""
    ph="other"
    for name,fn in RULES:
        if fn(j, leafu): ph=name; break
    c[ph]+=1
    if frames and frames[0][0]: kc[ph]+=1
    leaf[ph][(frames[0][1] if frames else '?')]+=1
for line in sys.stdin:
    if not line.strip(): flush(); cur=None; frames=[]; continue
    if not line.startswith((' ','\t')): cur=line; frames=[]; continue
    m=re.match(r'\s+([0-9a-f]+)\s+(.*?)\s+\((.*)\)$', line.rstrip())
    if m:
        sym=re.sub(r'\+0x[0-9a-f]+$','',m.group(2))[:80]
        frames.append(('kernel' in m.group(3), sym))
flush()
calls = float(sys.argv[1]) if len(sys.argv)>1 else 0
print(f"samples {tot}; kernel {100*sum(kc.values())/tot:.1f}%")
for ph,n in c.most_common():
    extra = f" {n/calls/0.997:6.1f} ms/call" if calls else ""
    print(f"{100*n/tot:5.1f}%{extra}  {ph}  [kernel {100*kc[ph]/tot:.1f}%]")
    if len(sys.argv)>2:
        for s,m in leaf[ph].most_common(int(sys.argv[2])): print(f"            {100*m/tot:5.1f}%  {s}")
