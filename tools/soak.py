#!/usr/bin/env python3
"""The soak: seeded random but valid replay sessions run against a (sanitized) replay, each
dump checked for what the model must never hold, every failure kept as a short reproduction.

    tools/soak.py --replay build-asan/talvorin-replay --sessions 300 --seed 1 --out build-soak

Session S of seed B is generated from random.Random(B * 1000003 + S), so that
`--seed B --first S --sessions 1` plays it again. A failing session's script is cut to the
shortest prefix that still fails and kept in OUT/repro/ with the reason in its first lines.
"""

import argparse
import concurrent.futures
import json
import math
import os
import random
import shutil
import subprocess
import sys
import time

# The dump's field that says the numbers overflowed (a blow-up): the run then stopped at its
# last finite state. A dump of an older program without the field has its non-finite states
# counted, not failed.
OVERFLOW_FIELD = "overflowed"

# Rules that the program does not keep: they are counted and shown; --rule NAME makes one fail
# a session. atoms-in-string (each traced mass from 0 to N+1) is not the program's rule: the
# options screen takes any traced mass, and a later, smaller N leaves one beyond the string;
# such a mass is traced as 0 and not picked out in the cartoon.
PENDING_RULES = {"atoms-in-string"}

SESSION_TIMEOUT = 120  # seconds; a session that takes longer is a hang

EXTREME_NUMBERS = [
    "0", "-0", "1", "-1", "50", "51", "-50", "0.5", "2.5", "1e308", "-1e308", "1.7976931348623157e308",
    "1e309", "9e9999", "-9e9999", "1e-320", "4.9e-324", "1e-400", "32767", "32768", "-32768",
    "-32769", "65536", "2147483648", "99999999999999999999", "0.0000001", "1E+5", "1e 5",
    "- 5", "+7", "12a", "nan", "inf", "-inf", "   ", ".", "-.", "1.", ".5", "e5", "1e", "1e+",
    "0x10", "1,5", "3.999999999999999999", "1e-5", "7.9", "9e9", "1000000", "0.001",
]

KEYS = ["Enter", "Esc", "Tab", "ShiftTab", "Backspace", "Space", "Up", "Down", "Left", "Right",
        "Home", "End", "PgUp", "PgDn", "Ins", "Del"] + ["F%d" % i for i in range(1, 11)]
MENU_LETTERS = list("SGOEHVM") + list("sgoehvm")  # Quit is rarer, below

# The names that a script's set lines give, each through its screen's own checks.
SET_NAMES = ["N", "dt", "m", "k", "L0", "amplitude", "harmonic", "method", "graph", "atom1",
             "type1", "atom2", "type2", "every", "shape", "at", "width", "damping", "drive",
             "frequency", "sound"]


def RandomNumberText(rng):
    if rng.random() < 0.7:
        return rng.choice(EXTREME_NUMBERS)
    digits = "".join(rng.choice("0123456789") for _ in range(rng.randint(1, 40)))
    sign = rng.choice(["", "-", "+"])
    exponent = rng.choice(["", "", "e" + str(rng.randint(-400, 400))])
    if rng.random() < 0.5 and len(digits) > 1:
        cut = rng.randint(1, len(digits) - 1)
        digits = digits[:cut] + "." + digits[cut:]
    return (sign + digits + exponent)[:80]


def FieldEdits(rng, fields):
    """Overtyping some fields of an input screen with numbers, then leaving it."""
    lines = []
    for _ in range(rng.randint(1, fields)):
        lines += ["key Del %d" % rng.randint(1, 12)] if rng.random() < 0.5 else []
        if rng.random() < 0.3:
            lines.append("key Backspace %d" % rng.randint(1, 5))
        lines.append("text " + RandomNumberText(rng))
        lines.append("key " + rng.choice(["Tab", "Down", "Tab", "ShiftTab", "Up"]))
    lines.append("key " + rng.choice(["Enter", "Enter", "Enter", "Esc", "F2", "PgDn", "Home"]))
    return lines


def RandomMouse(rng):
    word = rng.choice(["move", "click", "click", "press", "release"])
    return "%s %d %d" % (word, rng.randint(0, 639), rng.randint(0, 349))


def Chunk(rng, dumps):
    kind = rng.choices(
        ["data", "options", "extras", "run", "blowup", "step", "values", "keys", "mouse", "idle",
         "memory", "dump"],
        [5, 4, 3, 5, 2, 2, 2, 4, 3, 2, 1, 3])[0]
    if kind == "blowup":
        # A time step that the methods cannot keep finite for long, then a long run.
        return (["key S", "key Tab", "key Del 12", "text " + rng.choice(["0.3", "0.5", "1", "7"]),
                 "key Enter", "idle %d" % rng.randint(200, 1500), "key Esc"])
    if kind == "data":
        return ["key S"] + FieldEdits(rng, 8) + ["idle %d" % rng.randint(1, 50)]
    if kind == "options":
        return ["key O"] + FieldEdits(rng, 7)
    if kind == "extras":
        return ["key E"] + FieldEdits(rng, 7)
    if kind == "run":
        # The run's own keys: the status line and the exact string on and off.
        toggles = [rng.choice(["key S", "key E", "key s", "key e"]) for _ in range(rng.randint(0, 2))]
        return ["key G", "idle %d" % rng.randint(1, 400)] + toggles + ["idle %d" % rng.randint(1, 50), "key Esc"]
    if kind == "step":
        return ["key O"] * rng.randint(1, 3)
    if kind == "values":
        return ["key V"] + [RandomMouse(rng) for _ in range(rng.randint(1, 4))] + ["click 639 349"]
    if kind == "keys":
        lines = []
        for _ in range(rng.randint(1, 6)):
            pick = rng.random()
            if pick < 0.5:
                lines.append("key " + rng.choice(KEYS))
            elif pick < 0.9:
                lines.append("key " + rng.choice(MENU_LETTERS))
            elif pick < 0.98:
                lines.append("text " + RandomNumberText(rng))
            else:
                lines.append("key Q")
        return lines
    if kind == "mouse":
        return [RandomMouse(rng) for _ in range(rng.randint(1, 5))]
    if kind == "idle":
        return ["idle %d" % rng.randint(1, 300)]
    if kind == "memory":
        return ["memory %d" % rng.choice([0, 100, 5000, 100000, 1000000, 67108864, 2147483647])]
    dumps.append(len(dumps))
    return ["dump d%d.json" % (len(dumps) - 1)]


def GenerateSession(seed, session):
    rng = random.Random(seed * 1000003 + session)
    lines = ["# soak seed %d session %d" % (seed, session)]
    if rng.random() < 0.05:
        lines.append("nomouse")
    if rng.random() < 0.3:
        for _ in range(rng.randint(1, 4)):
            name = rng.choice(SET_NAMES)
            value = rng.choice(["on", "off", "1", "0", "loud"]) if name == "sound" else RandomNumberText(rng)
            lines.append("set %s %s" % (name, value if value.strip() else "1"))
    dumps = []
    for _ in range(rng.randint(4, 20)):
        lines += Chunk(rng, dumps)
        if rng.random() < 0.35:
            dumps.append(len(dumps))
            lines.append("dump d%d.json" % (len(dumps) - 1))
    lines.append("dump final.json")
    return lines


# ---- Checking a dump -----------------------------------------------------------------------

def IsInteger(v):
    return isinstance(v, int) and not isinstance(v, bool)


def IsReal(v):
    return IsInteger(v) or isinstance(v, float)


def DumpFaults(state):
    """(rule, what) for every rule that the dump breaks."""
    faults = []

    def need(rule, holds, what):
        if not holds:
            faults.append((rule, what))

    N = state.get("N")
    need("N-range", IsInteger(N) and 1 <= N <= 50, "N is %r" % (N,))
    for name in ("m", "amplitude", "harmonic"):
        v = state.get(name)
        # null is a non-finite value, judged below.
        need(name + "-positive", v is None or (IsReal(v) and v > 0), "%s is %r" % (name, v))
    for name in ("type1", "type2"):
        v = state.get(name)
        need("types-range", IsInteger(v) and 1 <= v <= 6, "%s is %r" % (name, v))
    need("method-range", state.get("method") in (1, 2, 3, 4), "method is %r" % (state.get("method"),))
    need("graph-type-range", state.get("graphType") in (1, 2, 3, 4),
         "graphType is %r" % (state.get("graphType"),))
    need("shape-range", state.get("shape") in (1, 2, 3, 4), "shape is %r" % (state.get("shape"),))
    at = state.get("at")
    need("at-range", IsInteger(at) and 1 <= at <= 50, "at is %r" % (at,))
    width = state.get("width")
    need("width-positive", IsReal(width) and width > 0, "width is %r" % (width,))
    for name in ("damping", "drive", "frequency"):
        v = state.get(name)
        need(name + "-not-negative", v is None or (IsReal(v) and v >= 0), "%s is %r" % (name, v))
    need("sound-flag", isinstance(state.get("sound"), bool), "sound is %r" % (state.get("sound"),))
    faults += EnergyFaults(state)
    every = state.get("displayEvery")
    need("display-every", IsInteger(every) and every >= 1, "displayEvery is %r" % (every,))
    # The data screen refuses an amplitude whose display bounds overflow, so the y scale is the
    # amplitude rounded up to a nice bound (at most 10 times it), and its span is finite.
    amplitude, top, bottom = state.get("amplitude"), state.get("yScaleTop"), state.get("yScaleBottom")
    if IsReal(amplitude) and amplitude > 0:
        need("amplitude-display",
             IsReal(top) and IsReal(bottom) and bottom == -top and math.isfinite(top - bottom)
             and amplitude * (1 - 1e-12) <= top <= amplitude * 10 * (1 + 1e-12),
             "amplitude %r with the y scale from %r to %r" % (amplitude, bottom, top))
    if IsInteger(N):
        for name in ("atom1", "atom2"):
            v = state.get(name)
            need("atoms-in-string", IsInteger(v) and 0 <= v <= N + 1, "%s is %r with N %d" % (name, v, N))
        for name in ("x", "y", "vx", "vy"):
            values = state.get(name)
            need("arrays-length", isinstance(values, list) and len(values) == min(max(N + 2, 0), 52),
                 "%s holds %s values with N %d" % (name, len(values) if isinstance(values, list) else "no", N))
    for name in ("atom1", "atom2"):
        v = state.get(name)
        need("atoms-16-bit", IsInteger(v) and -32768 <= v <= 32767, "%s is %r" % (name, v))
    return faults


def EnergyFaults(state):
    """The dump's energies against their definitions, computed here from its own state: the total
    as the energy bars count it, and each normal mode's energy from the sine transform; for a rest
    length of 0, with both ends at rest, the modes' energies add up to the transverse energy."""
    N, m, k, L0, l = (state.get(n) for n in ("N", "m", "k", "L0", "l"))
    x, y, vx, vy = (state.get(n) for n in ("x", "y", "vx", "vy"))
    if not (IsInteger(N) and 1 <= N <= 50 and all(IsReal(v) for v in (m, k, L0, l))
            and all(isinstance(a, list) and len(a) == N + 2 and all(IsReal(v) for v in a)
                    for a in (x, y, vx, vy))):
        return []
    total, start, modes = state.get("totalEnergy"), state.get("startEnergy"), state.get("modeEnergy")
    faults = []
    try:
        kinetic = [0.5 * m * (vx[i] ** 2 + vy[i] ** 2) for i in range(N + 2)]
        potential = []
        for i in range(N + 1):
            d = math.hypot(x[i] - x[i + 1], y[i] - y[i + 1])
            potential.append(0.5 * k * ((d - L0) ** 2 - (l - L0) ** 2))
        expected = math.fsum(kinetic + potential)
        scale = math.fsum(abs(v) for v in kinetic + potential) + 0.5 * k * (N + 1) * (l - L0) ** 2
    except OverflowError:
        return []
    if not math.isfinite(scale):
        return []
    if not (IsReal(total) and abs(total - expected) <= 1e-9 * scale + 1e-300):
        faults.append(("total-energy", "totalEnergy %r, the bars add up to %r" % (total, expected)))
    if not (start is None or IsReal(start)):
        faults.append(("start-energy", "startEnergy is %r" % (start,)))
    if not (isinstance(modes, list) and len(modes) == N):
        faults.append(("mode-energy", "modeEnergy holds %r with N %d" % (modes, N)))
        return faults
    kt = k if L0 == 0 else k * (1 - L0 / l)
    if not (kt / m >= 0):
        return faults
    c = math.sqrt(2.0 / (N + 1))
    reference = []
    for n in range(1, N + 1):
        Y = c * math.fsum(y[j] * math.sin(j * n * math.pi / (N + 1)) for j in range(1, N + 1))
        V = c * math.fsum(vy[j] * math.sin(j * n * math.pi / (N + 1)) for j in range(1, N + 1))
        omega = 2 * math.sqrt(kt / m) * math.sin(n * math.pi / (2 * (N + 1)))
        reference.append(0.5 * m * (V * V + omega * omega * Y * Y))
    size = math.fsum(reference)
    if not math.isfinite(size):
        return faults
    for n, (got, want) in enumerate(zip(modes, reference), 1):
        if not (IsReal(got) and abs(got - want) <= 1e-9 * size + 1e-300):
            faults.append(("mode-energy", "mode %d: modeEnergy %r, the transform gives %r" % (n, got, want)))
            break
    if L0 == 0 and y[0] == 0 and vy[0] == 0 and y[N + 1] == 0 and vy[N + 1] == 0:
        transverse = math.fsum([0.5 * m * v * v for v in vy] +
                               [0.5 * k * (y[i] - y[i + 1]) ** 2 for i in range(N + 1)])
        if abs(math.fsum(modes) - transverse) > 1e-9 * (transverse + size) + 1e-300:
            faults.append(("modes-add-up", "modeEnergy adds up to %r, the transverse energy is %r"
                           % (math.fsum(modes), transverse)))
    return faults


def NonFinite(state):
    """The names of the model's reals that are not finite (written as null)."""
    names = []
    for name in ("dt", "m", "k", "L0", "amplitude", "harmonic", "l", "barSpan", "time",
                 "yScaleTop", "yScaleBottom"):
        v = state.get(name, 0)
        if v is None or (isinstance(v, float) and not math.isfinite(v)):
            names.append(name)
    for name in ("x", "y", "vx", "vy"):
        if any(v is None for v in state.get(name) or []):
            names.append(name)
    return names


# ---- Running ---------------------------------------------------------------------------------

BUDGET_MARK = "the script's work passes the budget of"

SANITIZER_MARKS = ("AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "UndefinedBehaviorSanitizer")


def Run(replay, lines, folder):
    """Plays lines; (failure or None, [(dump line index, dump)])."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    script = os.path.join(folder, "script.txt")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "abort_on_error=0:detect_leaks=1")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    try:
        done = subprocess.run([replay, script, folder], stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              timeout=SESSION_TIMEOUT, env=env)
    except subprocess.TimeoutExpired:
        return "no end within %d s" % SESSION_TIMEOUT, []
    errors = done.stderr.decode("utf-8", "replace")
    if any(mark in errors for mark in SANITIZER_MARKS):
        first = next(l for l in errors.splitlines() if any(m in l for m in SANITIZER_MARKS))
        return "sanitizer: " + first.strip()[:200], []
    # A session past the replay's budget of work (a long run at a large "Display every") is
    # stopped there: an end, not a failure; the dumps written before it are checked.
    stopped = done.returncode == 2 and BUDGET_MARK in errors and errors.count("\n") == 1
    if done.returncode != 0 and not stopped:
        return "exit %d: %s" % (done.returncode, errors.strip()[:200]), []
    if errors not in ("", "script ended\n") and not stopped:
        return "unexpected output: " + errors.strip()[:200], []
    dumps = []
    for index, line in enumerate(lines):
        if line.startswith("dump "):
            path = os.path.join(folder, line[5:])
            if not os.path.exists(path):
                continue  # the program ended before it (Quit, no memory)
            try:
                with open(path) as f:
                    dumps.append((index, json.load(f)))
            except ValueError as e:
                return "dump %s is not JSON: %s" % (line[5:], e), []
    return None, dumps


class Tally:
    def __init__(self):
        self.sessions = 0
        self.failures = []
        self.pending = {}        # rule: sessions that broke it
        self.nonFinite = 0       # sessions with non-finite state and no overflow field
        self.overflowReported = 0
        self.dumps = 0


def Judge(dumps, tally_enabled):
    """(failure, failing line index, pending rules broken, non-finite unreported, reported)."""
    pending = set()
    unreported = False
    reported = False
    for index, state in dumps:
        for rule, what in DumpFaults(state):
            if rule in PENDING_RULES and rule not in tally_enabled:
                pending.add(rule)
            else:
                return "%s: %s" % (rule, what), index, pending, unreported, reported
        # A run that overflows goes back to its last finite state and says so: no dump may
        # hold a state that is not finite.
        reported = reported or state.get(OVERFLOW_FIELD) is True
        bad = NonFinite(state)
        if bad:
            if OVERFLOW_FIELD not in state:
                unreported = True
            else:
                return ("non-finite state: %s (%s %s)" % (", ".join(bad), OVERFLOW_FIELD,
                                                          state[OVERFLOW_FIELD]),
                        index, pending, unreported, reported)
    return None, None, pending, unreported, reported


def Shorten(lines, fails):
    """A short script for which fails still holds: the shortest prefix, found by halving."""
    low, high = 1, len(lines)
    while low < high:
        middle = (low + high) // 2
        if fails(lines[:middle]):
            high = middle
        else:
            low = middle + 1
    lines = lines[:high]
    # Then every line that the failure does without, one at a time, the last kept.
    i = 1  # the first line names the session
    runs = 0
    while i < len(lines) - 1 and runs < 300:
        runs += 1
        if fails(lines[:i] + lines[i + 1:]):
            lines = lines[:i] + lines[i + 1:]
        else:
            i += 1
    return lines


def Session(args, session):
    lines = GenerateSession(args.seed, session)
    folder = os.path.join(args.out, "sessions", str(session))
    failure, dumps = Run(args.replay, lines, folder)
    result = {"session": session, "dumps": len(dumps)}
    if failure is None:
        failure, index, pending, unreported, reported = Judge(dumps, args.rule)
        result.update(pending=sorted(pending), unreported=unreported, reported=reported)
        if failure is not None:
            lines = lines[:index + 1]  # the failing dump is the script's last line
    if failure is not None:
        kind = failure.split(":")[0]

        def fails(prefix):
            f, d = Run(args.replay, prefix, folder)
            if f is None:
                f = Judge(d, args.rule)[0]
            return f is not None and f.split(":")[0] == kind

        if not failure.startswith("no end"):
            lines = Shorten(lines, fails)
        os.makedirs(os.path.join(args.out, "repro"), exist_ok=True)
        path = os.path.join(args.out, "repro", "seed%d-session%d.txt" % (args.seed, session))
        with open(path, "w") as f:
            f.write("# %s\n# replay: talvorin-replay %s OUTDIR\n" % (failure.replace("\n", " "), path))
            f.write("\n".join(lines) + "\n")
        result["failure"] = failure
        result["repro"] = path
    shutil.rmtree(folder, ignore_errors=True)
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--replay")
    parser.add_argument("--sessions", type=int, default=300)
    parser.add_argument("--first", type=int, default=0)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--out", default="build-soak")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--rule", action="append", default=[],
                        help="a pending rule that fails a session: " + ", ".join(sorted(PENDING_RULES)))
    parser.add_argument("--print", action="store_true", help="print the sessions' scripts only")
    args = parser.parse_args()
    if args.print:
        for s in range(args.first, args.first + args.sessions):
            print("\n".join(GenerateSession(args.seed, s)))
        return 0
    os.makedirs(args.out, exist_ok=True)
    start = time.time()
    tally = Tally()
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for r in pool.map(lambda s: Session(args, s), range(args.first, args.first + args.sessions)):
            tally.sessions += 1
            tally.dumps += r["dumps"]
            for rule in r.get("pending", []):
                tally.pending[rule] = tally.pending.get(rule, 0) + 1
            tally.nonFinite += bool(r.get("unreported"))
            tally.overflowReported += bool(r.get("reported"))
            if "failure" in r:
                tally.failures.append(r)
                print("session %d: %s\n  reproduction: %s" % (r["session"], r["failure"], r["repro"]),
                      flush=True)
    seconds = time.time() - start
    print("soak: %d sessions (seed %d, from %d), %d dumps checked, %.0f s, %d failed" %
          (tally.sessions, args.seed, args.first, tally.dumps, seconds, len(tally.failures)))
    print("soak: non-finite state with the '%s' field absent: %d sessions; overflows reported: "
          "%d sessions" % (OVERFLOW_FIELD, tally.nonFinite, tally.overflowReported))
    for rule in sorted(PENDING_RULES - set(args.rule)):
        print("soak: pending rule %s (not failed, --rule %s to fail it): broken in %d sessions" %
              (rule, rule, tally.pending.get(rule, 0)))
    return 1 if tally.failures else 0


if __name__ == "__main__":
    sys.exit(main())
