#!/usr/bin/env python3
"""Checks a Windows application manifest (as wrestool extracts it): it runs as the invoker,
names the supported Windows versions, is system DPI aware, runs its narrow calls in UTF-8 and
asks for Common Controls 6.
Prints one line per check; exits 1 when any fails.
Usage: manifest_check.py FILE VERSION"""
import sys
import xml.etree.ElementTree as ET

V1 = "{urn:schemas-microsoft-com:asm.v1}"
V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPAT = "{urn:schemas-microsoft-com:compatibility.v1}"
DPI2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS2019 = "{http://schemas.microsoft.com/SMI/2019/WindowsSettings}"
WINDOWS = {
    "Vista": "{e2011457-1546-43c5-a5fe-008deee3d3f0}",
    "7": "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
    "8": "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
    "8.1": "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
    "10 and 11": "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
}


def main():
    root = ET.parse(sys.argv[1]).getroot()
    version = sys.argv[2]
    failures = 0

    def check(name, ok):
        nonlocal failures
        print(("PASS" if ok else "FAIL") + " manifest: " + name)
        failures += 0 if ok else 1

    identity = root.find(V1 + "assemblyIdentity")
    check("its identity carries the version",
          identity is not None and identity.get("version") == version + ".0")
    levels = [e.get("level") for e in root.iter(V3 + "requestedExecutionLevel")]
    check("runs as the invoker (no elevation prompt)", levels == ["asInvoker"])
    ids = {e.get("Id") for e in root.iter(COMPAT + "supportedOS")}
    for name, guid in WINDOWS.items():
        check(f"names Windows {name} as supported", guid in ids)
    aware = [e.text.strip() for e in root.iter(DPI2005 + "dpiAware")]
    check("is system DPI aware", aware == ["true"])
    # Only this namespace is read by the system; the element in any other is ignored.
    pages = [e.text.strip() for e in root.iter(SETTINGS2019 + "activeCodePage")]
    check("runs its narrow calls in UTF-8 (activeCodePage)", pages == ["UTF-8"])
    controls = [
        e for e in root.iter(V1 + "assemblyIdentity")
        if e.get("name") == "Microsoft.Windows.Common-Controls"
    ]
    check("asks for Common Controls 6",
          len(controls) == 1 and controls[0].get("version") == "6.0.0.0" and
          controls[0].get("publicKeyToken") == "6595b64144ccf1df")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
