#!/usr/bin/env python3
"""Mutation runs: apply one source edit at a time to a scratch copy of the tree, rebuild it
incrementally, run the chosen test suites and report which edits no test noticed.

    tools/mutate/mutate.py tools/mutate/edits/movement-controller.txt [-j 2] [-R PATTERN]

The working tree is never written (except the list itself with --annotate). See docs/testing.md.
"""
import argparse
import concurrent.futures
import dataclasses
import json
import os
import queue
import re
import shutil
import subprocess
import sys
import threading
import time
import xml.etree.ElementTree as ET

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
RESULT_PREFIX = "# result:"
RUN_BEGIN = "# --- last run (written by mutate.py --annotate) ---"
RUN_END = "# --- end of last run ---"


class ListError(Exception):
    pass


@dataclasses.dataclass
class Edit:
    label: str
    file: str = ""
    old: str = ""
    new: str = ""
    why: str = ""
    suite: str = ""
    occurrence: int = 0  # 0: the old text must occur exactly once
    line: int = 0        # where the edit starts in the list (for messages)


@dataclasses.dataclass
class EditList:
    path: str
    suite: str = ""
    exclude: str = ""
    targets: list = dataclasses.field(default_factory=list)
    timeout: int = 120
    edits: list = dataclasses.field(default_factory=list)


@dataclasses.dataclass
class Outcome:
    label: str
    status: str  # survived | caught-test | caught-build | caught-timeout | error
    detail: str = ""
    seconds: float = 0.0


# ---------------------------------------------------------------- the edit list

def parse_list(path):
    """Reads the text format of docs/testing.md: list-wide keys, then one [label] section per edit."""
    el = EditList(path=path)
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    cur = None
    i = 0
    seen = set()
    while i < len(lines):
        raw = lines[i]
        i += 1
        s = raw.strip()
        if not s or s.startswith("#"):
            continue
        m = re.fullmatch(r"\[(.+)\]", s)
        if m:
            label = m.group(1).strip()
            if label in seen:
                raise ListError(f"{path}:{i}: edit '{label}' appears twice")
            seen.add(label)
            cur = Edit(label=label, line=i)
            el.edits.append(cur)
            continue
        m = re.match(r"([A-Za-z_]+)\s*(<<\s*(\S+)|=)(.*)$", raw)
        if not m:
            raise ListError(f"{path}:{i}: expected 'key = value', 'key <<END' or '[label]': {raw!r}")
        key = m.group(1)
        if m.group(3):  # a block: every line up to the terminator, taken as is
            term, block = m.group(3), []
            while i < len(lines) and lines[i] != term:
                block.append(lines[i])
                i += 1
            if i >= len(lines):
                raise ListError(f"{path}:{i}: block '{key}' has no closing line '{term}'")
            i += 1
            value = "\n".join(block)
        else:
            value = m.group(4)
            value = value[1:] if value.startswith(" ") else value
            value = value.rstrip()
        if cur is None:
            if key == "suite":
                el.suite = value
            elif key == "exclude":
                el.exclude = value
            elif key == "targets":
                el.targets = value.split()
            elif key == "timeout":
                el.timeout = int(value)
            else:
                raise ListError(f"{path}:{i}: unknown list-wide key '{key}'")
        else:
            if key in ("file", "old", "new", "why", "suite"):
                setattr(cur, key, value)
            elif key == "occurrence":
                cur.occurrence = int(value)
            else:
                raise ListError(f"{path}:{i}: unknown key '{key}' in edit '{cur.label}'")
    return el


def locate(text, e):
    """Offset of the text to replace, or raises ListError."""
    n = text.count(e.old)
    if n == 0:
        raise ListError(f"edit '{e.label}': the old text is not in {e.file} (the code moved on?)")
    if e.occurrence == 0:
        if n > 1:
            raise ListError(f"edit '{e.label}': the old text occurs {n} times in {e.file}; "
                            f"lengthen it or add 'occurrence = N'")
        return text.index(e.old)
    if e.occurrence > n:
        raise ListError(f"edit '{e.label}': occurrence {e.occurrence} asked, {n} in {e.file}")
    pos = -1
    for _ in range(e.occurrence):
        pos = text.index(e.old, pos + 1)
    return pos


def check_list(el, root):
    for e in el.edits:
        for key in ("file", "old"):
            if not getattr(e, key):
                raise ListError(f"{el.path}:{e.line}: edit '{e.label}' has no '{key}'")
        if e.old == e.new:
            raise ListError(f"{el.path}:{e.line}: edit '{e.label}' changes nothing")
        p = os.path.join(root, e.file)
        if not os.path.isfile(p):
            raise ListError(f"{el.path}:{e.line}: edit '{e.label}': no file {e.file}")
        with open(p, encoding="utf-8") as f:
            locate(f.read(), e)


# ---------------------------------------------------------------- scratch copies

def run(cmd, cwd=None, timeout=None):
    return subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          errors="replace", timeout=timeout)


def tree_files(root):
    out = run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"], cwd=root)
    if out.returncode != 0:
        raise ListError("git ls-files failed: " + out.stdout)
    return [p for p in out.stdout.split("\0") if p and os.path.isfile(os.path.join(root, p))]


def sync_tree(src, dst):
    """Makes dst hold exactly the files of src; only files whose bytes differ are written, so the
    scratch build recompiles what changed since the last run and nothing else."""
    files = tree_files(src)
    wanted = set(files)
    written = 0
    for rel in files:
        a, b = os.path.join(src, rel), os.path.join(dst, rel)
        if os.path.isfile(b) and os.path.getsize(a) == os.path.getsize(b):
            with open(a, "rb") as fa, open(b, "rb") as fb:
                if fa.read() == fb.read():
                    continue
        os.makedirs(os.path.dirname(b), exist_ok=True)
        shutil.copy2(a, b)
        os.utime(b)  # newer than any object built from the old text
        written += 1
    for dirpath, dirnames, filenames in os.walk(dst):
        dirnames[:] = [d for d in dirnames if not (dirpath == dst and d in ("build", ".git"))]
        for fn in filenames:
            rel = os.path.relpath(os.path.join(dirpath, fn), dst)
            if rel not in wanted:
                os.remove(os.path.join(dirpath, fn))
    return written


class Scratch:
    """One copy of the tree with its own build folder, reused from run to run."""

    def __init__(self, base, index, args):
        self.tree = os.path.join(base, f"tree{index}")
        self.build = os.path.join(base, f"build{index}")
        self.index = index
        self.args = args

    def prepare(self, log):
        os.makedirs(self.tree, exist_ok=True)
        n = sync_tree(REPO, self.tree)
        log(f"copy {self.index}: {n} file(s) refreshed")
        if not os.path.isfile(os.path.join(self.build, "CMakeCache.txt")):
            cmd = ["cmake", "-S", self.tree, "-B", self.build, "-G", "Ninja",
                   f"-DCMAKE_BUILD_TYPE={self.args.build_type}", "-DZELTO_BUILD_BENCH=OFF"]
            cmd += [f"-D{d}" for d in self.args.define]
            out = run(cmd)
            if out.returncode != 0:
                raise ListError(f"configuring copy {self.index} failed:\n{tail(out.stdout)}")

    def build_targets(self, targets, jobs):
        cmd = ["cmake", "--build", self.build, "-j", str(jobs)]
        if targets:
            cmd += ["--target"] + targets
        return run(cmd)

    def tests(self, pattern, exclude):
        """Test names and the executables (target names) that run them."""
        cmd = ["ctest", "--test-dir", self.build, "-N", "--show-only=json-v1"]
        if pattern:
            cmd += ["-R", pattern]
        if exclude:
            cmd += ["-E", exclude]
        out = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        if out.returncode != 0:
            return [], []
        doc = json.loads(out.stdout)
        names, exes = [], set()
        for t in doc.get("tests", []):
            names.append(t["name"])
            if t.get("command"):
                exes.add(os.path.basename(t["command"][0]))
        return names, sorted(exes)

    def coverage(self, pattern, exclude):
        """(program, chosen, all) for each test program the pattern reaches: a pattern that takes
        only part of a program's tests is usually a typo in a suite name."""
        chosen, _ = self.tests(pattern, exclude)
        cmd = ["ctest", "--test-dir", self.build, "-N", "--show-only=json-v1"]
        out = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        if out.returncode != 0:
            return []
        prog = {t["name"]: os.path.basename(t["command"][0]) for t in json.loads(out.stdout).get("tests", [])
                if t.get("command")}
        rows = []
        every = list(prog)
        for exe in sorted({prog[n] for n in chosen if n in prog}):
            rows.append((exe, sum(1 for n in chosen if prog.get(n) == exe), sum(1 for n in every if prog.get(n) == exe)))
        return rows

    def run_tests(self, pattern, exclude, jobs, timeout, stop_on_failure):
        junit = os.path.join(self.build, "mutate-junit.xml")
        if os.path.exists(junit):
            os.remove(junit)
        cmd = ["ctest", "--test-dir", self.build, "-R", pattern, "-j", str(jobs), "--timeout", str(timeout),
               "--output-junit", junit, "--no-tests=error"]
        if exclude:
            cmd += ["-E", exclude]
        if stop_on_failure:
            cmd.append("--stop-on-failure")
        out = run(cmd)
        failed, timed_out = [], []
        if os.path.isfile(junit):
            for tc in ET.parse(junit).getroot().iter("testcase"):
                fail = tc.find("failure")
                if fail is None and tc.get("status") not in ("fail", "failed"):
                    continue
                why = (fail.get("message", "") if fail is not None else "") + (tc.findtext("system-out") or "")[-300:]
                # Parameterised gtest names carry "  # GetParam() = ..." in ctest: keep the name.
                (timed_out if "Timeout" in why else failed).append(tc.get("name", "").split("  #")[0])
        if out.returncode != 0 and not failed and not timed_out:
            # ctest gave up before the report (no tests, a crash of ctest itself): say so.
            for m in re.finditer(r"^\s*\d+ - (\S+) \((\w+)\)", out.stdout, re.M):
                (timed_out if m.group(2) == "Timeout" else failed).append(m.group(1))
            if not failed and not timed_out:
                failed.append("(ctest: " + tail(out.stdout, 3).strip() + ")")
        return failed, timed_out


def tail(text, n=15):
    return "\n".join(text.rstrip().split("\n")[-n:])


def compiler_error(text):
    for ln in text.split("\n"):
        if "error" in ln.lower():
            return ln.strip()[:200]
    return tail(text, 1)[:200]


# ---------------------------------------------------------------- one edit

def try_edit(scratch, e, el, args, jobs):
    t0 = time.monotonic()
    path = os.path.join(scratch.tree, e.file)
    with open(path, encoding="utf-8") as f:
        original = f.read()
    pos = locate(original, e)
    mutant = original[:pos] + e.new + original[pos + len(e.old):]
    suite = args.R or e.suite or el.suite
    try:
        with open(path, "w", encoding="utf-8") as f:
            f.write(mutant)
        _, exes = scratch.tests(suite, args.E or el.exclude)
        b = scratch.build_targets(el.targets or exes, jobs)
        if b.returncode != 0:
            return Outcome(e.label, "caught-build", compiler_error(b.stdout), time.monotonic() - t0)
        failed, timed_out = scratch.run_tests(suite, args.E or el.exclude, jobs, args.timeout or el.timeout,
                                              not args.all_failures)
    finally:
        with open(path, "w", encoding="utf-8") as f:
            f.write(original)
    dt = time.monotonic() - t0
    if failed:
        more = f" (+{len(failed) - 3} more)" if len(failed) > 3 else ""
        return Outcome(e.label, "caught-test", ", ".join(failed[:3]) + more, dt)
    if timed_out:
        return Outcome(e.label, "caught-timeout", ", ".join(timed_out[:3]), dt)
    return Outcome(e.label, "survived", "", dt)


# ---------------------------------------------------------------- reporting

def describe(o):
    what = {"survived": "SURVIVED", "caught-test": "caught by a test", "caught-build": "caught by the build",
            "caught-timeout": "caught (a test timed out)", "error": "error"}[o.status]
    return what + (f": {o.detail}" if o.detail else "")


def annotate(el, outcomes, stamp):
    """Writes each edit's result under its header and the survivors at the top of the list."""
    with open(el.path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    by_label = {o.label: o for o in outcomes}
    out, skipping, section = [], False, None
    for ln in lines:  # drop the previous run's block and the results of the edits run again
        if ln == RUN_BEGIN:
            skipping = True
            continue
        if skipping:
            skipping = ln != RUN_END
            continue
        m = re.fullmatch(r"\[(.+)\]", ln.strip())
        if m:
            section = m.group(1).strip()
        if ln.startswith(RESULT_PREFIX) and section in by_label:
            continue
        out.append(ln)
    final = []
    for ln in out:
        final.append(ln)
        m = re.fullmatch(r"\[(.+)\]", ln.strip())
        if m and m.group(1).strip() in by_label:
            final.append(f"{RESULT_PREFIX} {describe(by_label[m.group(1).strip()])}")
    survivors = [o.label for o in outcomes if o.status == "survived"]
    head = [RUN_BEGIN, f"# {stamp}: {len(outcomes)} edit(s) run, {len(survivors)} survived"]
    head += [f"#   survivor: {s}" for s in survivors]
    head.append(RUN_END)
    # After the leading comment block, before the first key or section.
    at = 0
    while at < len(final) and final[at].startswith("#"):
        at += 1
    final[at:at] = head
    with open(el.path, "w", encoding="utf-8") as f:
        f.write("\n".join(final))


# ---------------------------------------------------------------- main

def main():
    ap = argparse.ArgumentParser(description="Apply source edits one at a time to a scratch copy, "
                                             "rebuild, run the suites and list the edits no test caught.")
    ap.add_argument("lists", nargs="+", help="edit list files (docs/testing.md)")
    ap.add_argument("-j", type=int, default=1, help="scratch copies working in parallel (default 1)")
    ap.add_argument("--jobs", type=int, default=8, help="build and test jobs shared by all copies (default 8)")
    ap.add_argument("-R", default="", help="ctest -R pattern; overrides the lists' 'suite'")
    ap.add_argument("-E", default="", help="ctest -E pattern; overrides the lists' 'exclude'")
    ap.add_argument("--only", action="append", default=[], help="run only edits whose label contains this")
    ap.add_argument("--scratch", default=os.path.join(REPO, "build", "mutate"),
                    help="where the copies and their builds live (default build/mutate)")
    ap.add_argument("--build-type", default="RelWithDebInfo")
    ap.add_argument("-D", dest="define", action="append", default=[], help="extra cmake -D for the copies")
    ap.add_argument("--timeout", type=int, default=0, help="seconds per test (default: the list's, else 120)")
    ap.add_argument("--all-failures", action="store_true",
                    help="run every chosen test on each mutant instead of stopping at the first failure")
    ap.add_argument("--no-baseline", action="store_true", help="skip the run of the unchanged tree")
    ap.add_argument("--annotate", action="store_true", help="write the results into the list files")
    ap.add_argument("--check", action="store_true", help="only check that every edit still applies")
    args = ap.parse_args()

    lock = threading.Lock()

    def log(msg):
        with lock:
            print(msg, flush=True)

    try:
        lists = [parse_list(p) for p in args.lists]
        for el in lists:
            if not (args.R or el.suite or all(e.suite for e in el.edits)):
                raise ListError(f"{el.path}: no 'suite' (ctest -R pattern) in the list or on the command line")
            check_list(el, REPO)
            if args.only:
                el.edits = [e for e in el.edits if any(o in e.label for o in args.only)]
    except ListError as err:
        print(f"mutate: {err}", file=sys.stderr)
        return 2
    total = sum(len(el.edits) for el in lists)
    if args.check:
        print(f"mutate: {total} edit(s) apply cleanly")
        return 0

    n = max(1, min(args.j, total))
    jobs = max(1, args.jobs // n)
    copies = [Scratch(args.scratch, i, args) for i in range(n)]
    try:
        with concurrent.futures.ThreadPoolExecutor(n) as ex:
            list(ex.map(lambda c: c.prepare(log), copies))
    except ListError as err:
        print(f"mutate: {err}", file=sys.stderr)
        return 2

    # Every copy builds the unchanged tree first (the slow first build happens once per copy);
    # copy 0 also runs the suites on it: a failing baseline would make every edit look caught.
    def baseline(c):
        t0 = time.monotonic()
        for el in lists:
            suites = {args.R or e.suite or el.suite for e in el.edits}
            for s in sorted(suites):
                _, exes = c.tests(s, args.E or el.exclude)
                b = c.build_targets(el.targets or exes, jobs)
                if b.returncode != 0:
                    raise ListError(f"copy {c.index}: the unchanged tree does not build:\n{tail(b.stdout)}")
                # The test list exists only once the test programs are built.
                names, exes2 = c.tests(s, args.E or el.exclude)
                if set(exes2) - set(exes):
                    c.build_targets(el.targets or exes2, jobs)
                if not names:
                    raise ListError(f"{el.path}: suite '{s}' matches no test")
                if c.index == 0 and not args.no_baseline:
                    failed, timed_out = c.run_tests(s, args.E or el.exclude, jobs, args.timeout or el.timeout, False)
                    if failed or timed_out:
                        raise ListError(f"the unchanged tree fails '{s}': {', '.join(failed + timed_out)}")
                    log(f"baseline: {len(names)} test(s) of '{s}' pass on the unchanged tree")
                    for exe, k, m in c.coverage(s, args.E or el.exclude):
                        note = "" if k == m else "  <- only part of this program: is a suite name missing?"
                        log(f"  {exe}: {k} of its {m} test(s){note}")
        log(f"copy {c.index}: ready in {time.monotonic() - t0:.0f} s")

    try:
        with concurrent.futures.ThreadPoolExecutor(n) as ex:
            list(ex.map(baseline, copies))
    except ListError as err:
        print(f"mutate: {err}", file=sys.stderr)
        return 2

    work = queue.Queue()
    for el in lists:
        for e in el.edits:
            work.put((el, e))
    results = {id(el): [] for el in lists}
    done = [0]

    def worker(c):
        while True:
            try:
                el, e = work.get_nowait()
            except queue.Empty:
                return
            try:
                o = try_edit(c, e, el, args, jobs)
            except Exception as err:  # a broken edit must not stop the others
                o = Outcome(e.label, "error", str(err))
            with lock:
                done[0] += 1
                results[id(el)].append(o)
                print(f"[{done[0]}/{total}] {e.label}: {describe(o)} ({o.seconds:.0f} s)", flush=True)

    t0 = time.monotonic()
    threads = [threading.Thread(target=worker, args=(c,)) for c in copies]
    for t in threads:
        t.start()
    for t in threads:
        t.join()

    stamp = time.strftime("%Y-%m-%d %H:%M")
    os.makedirs(os.path.join(args.scratch, "results"), exist_ok=True)
    any_survivor = False
    for el in lists:
        order = {e.label: i for i, e in enumerate(el.edits)}
        outs = sorted(results[id(el)], key=lambda o: order[o.label])
        name = os.path.splitext(os.path.basename(el.path))[0]
        with open(os.path.join(args.scratch, "results", name + ".json"), "w") as f:
            json.dump({"list": el.path, "when": stamp, "results": [dataclasses.asdict(o) for o in outs]}, f, indent=1)
        survivors = [o for o in outs if o.status == "survived"]
        errors = [o for o in outs if o.status == "error"]
        any_survivor = any_survivor or bool(survivors)
        print(f"\n{el.path}: {len(outs)} edit(s), {len(outs) - len(survivors) - len(errors)} caught, "
              f"{len(survivors)} survived" + (f", {len(errors)} error(s)" if errors else ""))
        for o in survivors:
            e = next(x for x in el.edits if x.label == o.label)
            print(f"  survived: {o.label}" + (f"  -- {e.why}" if e.why else ""))
        for o in errors:
            print(f"  error: {o.label}: {o.detail}")
        if args.annotate:
            annotate(el, outs, stamp)
    print(f"\n{total} edit(s) in {time.monotonic() - t0:.0f} s on {n} cop{'y' if n == 1 else 'ies'}")
    return 1 if any_survivor else 0


if __name__ == "__main__":
    sys.exit(main())
