#!/usr/bin/env python3
"""Every test program whose tests start threads carries the CTest label
"threads", which is all the ThreadSanitizer phase runs (scripts/test --thread:
ctest -L threads; the list is ZUDAZ_THREAD_TESTS in cmake/Testing.cmake).
Lists the programs whose test sources start a thread (std::thread,
std::jthread, std::async, pthread_create, QThread, TThread) and that CTest
does not label, and fails when there are any.
    thread_label_test.py REPO BUILD_DIR"""
import glob
import json
import os
import re
import subprocess
import sys

repo, build = sys.argv[1], sys.argv[2]
listing = json.loads(subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"],
                                    check=True, capture_output=True, text=True).stdout)
labelled = set()
unbuilt = set()
for test in listing["tests"]:
    props = {p["name"]: p["value"] for p in test.get("properties", [])}
    if not test.get("command"):
        # gtest_discover_tests's placeholder for a program not built: no labels to read.
        if test["name"].endswith("_NOT_BUILT"):
            unbuilt.add(test["name"][:-len("_NOT_BUILT")])
    elif "threads" in props.get("LABELS", []):
        labelled.add(os.path.basename(test["command"][0]))

starts = re.compile(r"std::thread\b|std::jthread\b|std::async\(|pthread_create\(|\bQThread\b|\bTThread\b")
missing = []
for cm in subprocess.run(["git", "ls-files", "*CMakeLists.txt"], cwd=repo, check=True,
                         capture_output=True, text=True).stdout.split():
    folder = os.path.dirname(os.path.join(repo, cm))
    text = open(os.path.join(repo, cm)).read()
    for call in re.finditer(r"zudaz_add_tests\((\w+)(.*?)\)", text, re.S):
        name, body = call.group(1), call.group(2)
        dirs = re.search(r"DIRS(.*?)(?:REGISTER|ENVIRONMENT|FRAMEWORK|LIBS|$)", body, re.S)
        hits = set()
        for d in (dirs.group(1).split() if dirs else []):
            d = d.replace("${CMAKE_CURRENT_SOURCE_DIR}", folder).replace("${PROJECT_SOURCE_DIR}", repo)
            d = d.replace("${here}", folder)
            for f in glob.glob(d + "/*.cpp") + glob.glob(d + "/*.h"):
                if starts.search(open(f, errors="replace").read()):
                    hits.add(os.path.relpath(f, repo))
        if hits and name not in labelled:
            missing.append((name, sorted(hits)))
for name, files in missing:
    why = "not built, so its label cannot be read" if name in unbuilt else 'not labelled "threads"'
    print(f"{name}: starts threads in {', '.join(files)}; {why}")
print(f"thread labels: {len(missing)} threaded test programs outside the ThreadSanitizer phase")
sys.exit(1 if missing else 0)
