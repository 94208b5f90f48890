"""A program for test_exit.py, run by each interpreter under test (it needs quarn, built with the
test fixture module for "build", nothing else):

    python exit_program.py CASE BASE_URL

Daemon threads call the service on one client while the main thread ends, with its calls in
flight: "small" (four threads in back-to-back small calls), "large" (one thread reading large
replies), "slow" (one thread waiting on slow replies), "exit" (as "small", but the main thread
ends with sys.exit(3)), "build" (four threads whose calls fail as their core client cannot be
built: the test fixture's allocation failure at each point where the build ends with the
client's error, found by failing each allocation of a new client's first call in turn), "held"
(as "small", each thread asking for a symbol of its own, HELD for the first thread and
"S1".."S3" for the others, so that a server can hold one thread's calls). Once
every thread has completed two calls (as long as that takes: the test's limit on a run is the
bound against a hang), the main thread prints LINES lines and "end" without flushing them, so a
process that dies at exit loses them from stdout's buffer; then it returns (exit status 0) or
exits with status 3. A call that raises ends the program at once with the error."""

import random
import sys
import threading
import time

LINES = 100
SMALL = "/stable/quote-short"  # client.quote.short
LARGE = "/stable/batch-exchange-quote"  # client.quote.exchange, the large reply
SLOW = "/stable/batch-quote-short"  # client.quote.batch_short, the delayed reply
BUILD_FAILED = "HTTP client could not be constructed"
HELD = "H"  # the symbol of the "held" case's first thread
CALL_TIMEOUT = 600  # the client's bound on one call, against a hang only (a large reply: 0.2 s here)


def build_failures(quarn, base_url):
    """The allocations of a new client's first call whose failure fails the core client's build
    with the client's error, counted as the fixture counts them."""
    from quarn._native import _testing

    points = []
    for n in range(1, 10000):
        client = quarn.QuarnClient(base_url=base_url, token="t")
        fired, outcome = _testing._fail_allocation(n, lambda: client.quote.short("A"))
        if not fired:
            if not points:
                raise SystemExit("no allocation fails the core client's build")
            return points
        if type(outcome) is quarn.QuarnConfigError and str(outcome) == BUILD_FAILED:
            points.append(n)
    raise SystemExit("the first call still reaches allocation 10000")


def failed_build(quarn, client, points):
    """A call on `client` (never built) with its build failing at one of `points`."""
    from quarn._native import _testing

    n = random.choice(points)
    fired, outcome = _testing._fail_allocation(n, lambda: client.quote.short("A"))
    if not (fired and type(outcome) is quarn.QuarnConfigError and str(outcome) == BUILD_FAILED):
        raise RuntimeError(f"allocation {n} gave {outcome!r}, not the failed build")


def expected_output():
    return "".join(f"line {i}\n" for i in range(LINES)) + "end\n"


def main(case, base_url):
    import quarn

    client = quarn.QuarnClient(base_url=base_url, token="t", timeout=CALL_TIMEOUT)
    points = build_failures(quarn, base_url) if case == "build" else None  # then `client` is never built
    call = {
        "small": lambda: client.quote.short("A"),
        "exit": lambda: client.quote.short("A"),
        "large": lambda: client.quote.exchange("NASDAQ"),
        "slow": lambda: client.quote.batch_short(["A"]),
        "build": lambda: failed_build(quarn, client, points),
        "held": None,  # each thread's own: below
    }[case]
    threads = 4 if case in ("small", "exit", "build", "held") else 1
    done = [0] * threads
    took = []
    failed = []
    latest = {}  # each thread's last reply, as a program keeps the latest prices

    def poll(k):
        symbol = HELD if k == 0 else f"S{k}"
        own = call or (lambda: client.quote.short(symbol))
        try:
            while True:
                start = time.monotonic()
                latest[k] = own()
                took.append(time.monotonic() - start)
                done[k] += 1
        except BaseException as exc:
            failed.append(exc)
            raise

    for k in range(threads):
        threading.Thread(target=poll, args=(k,), daemon=True).start()
    while min(done) < 2 and not failed:
        time.sleep(0.001)
    if failed:
        raise SystemExit(f"a call failed: {failed[0]!r}")
    # The threads are in their next calls now; end at some point of one.
    time.sleep(random.uniform(0, min(took)))
    for i in range(LINES):
        print(f"line {i}")
    print("end")
    if case == "exit":
        sys.exit(3)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
