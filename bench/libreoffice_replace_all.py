#!/usr/bin/python3
"""LibreOffice Writer's replace all on a UTF-8 text, timed by the call alone.

    libreoffice_replace_all.py TEXT SEARCH REPLACEMENT PROFILE_FOLDER

Starts a headless soffice with a profile of its own in PROFILE_FOLDER,
opens TEXT as encoded text, replaces every SEARCH by REPLACEMENT with one
replaceAll call and prints "<milliseconds> <cpu milliseconds> <matches>":
the wall time of that call only, not of starting or opening, and the
processor time the office's processes spent meanwhile (on a loaded machine
the fairer figure). Needs python3-uno.
"""
import os
import subprocess
import sys
import time

import uno
from com.sun.star.beans import PropertyValue

CONNECT_TRIES = 200
CONNECT_PAUSE_S = 0.1


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def descendants(root):
    """The process and every process below it."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def cpu_seconds(pids):
    """User and system time of the processes, in seconds."""
    ticks = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        ticks += int(fields[11]) + int(fields[12])  # utime, stime
    return ticks / os.sysconf("SC_CLK_TCK")


def connect(pipe):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", local)
    url = f"uno:pipe,name={pipe};urp;StarOffice.ComponentContext"
    for _ in range(CONNECT_TRIES):
        try:
            return resolver.resolve(url)
        except Exception:  # not listening yet
            time.sleep(CONNECT_PAUSE_S)
    raise SystemExit("soffice did not answer")


def main():
    text, search, replacement, profile = sys.argv[1:5]
    pipe = f"lexora_bench_{os.getpid()}"
    office = subprocess.Popen(
        ["soffice", "--headless", "--invisible", "--norestore", "--nologo",
         f"-env:UserInstallation=file://{os.path.abspath(profile)}",
         f"--accept=pipe,name={pipe};urp;"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        context = connect(pipe)
        desktop = context.ServiceManager.createInstanceWithContext(
            "com.sun.star.frame.Desktop", context)
        document = desktop.loadComponentFromURL(
            uno.systemPathToFileUrl(os.path.abspath(text)), "_blank", 0,
            (prop("Hidden", True),
             prop("FilterName", "Text (encoded)"),
             prop("FilterOptions", "UTF8,LF,,,")))
        descriptor = document.createReplaceDescriptor()
        descriptor.SearchString = search
        descriptor.ReplaceString = replacement
        office_processes = descendants(office.pid)
        cpu_before = cpu_seconds(office_processes)
        start = time.perf_counter()
        matches = document.replaceAll(descriptor)
        elapsed = time.perf_counter() - start
        cpu = cpu_seconds(office_processes) - cpu_before
        print(f"{elapsed * 1000:.1f} {cpu * 1000:.0f} {matches}")
        document.close(True)
        try:
            desktop.terminate()
        except Exception:  # the bridge goes with the office
            pass
    finally:
        try:
            office.wait(timeout=30)
        except subprocess.TimeoutExpired:
            office.kill()


if __name__ == "__main__":
    main()
