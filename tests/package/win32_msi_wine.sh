#!/usr/bin/env bash
# The Windows installer under Wine, for a user whose profile folder has blanks and non-ASCII
# letters in its name. Its tables (msiinfo) and the winget manifest beside it, then msiexec
# as an administrator's silent deployment runs it: a per-user install, the program started
# from its shortcut and docked, an uninstall while it runs (the copy asked to exit, files,
# shortcut and Run value gone, the settings kept), an upgrade in place from a lower version,
# a removal that fails and rolls back, and an install for every user.
# Usage: win32_msi_wine.sh MSI OLDER_MSI VERSION WINGET_DIR PREFIX_DIR ARTIFACT_DIR
set -u  # no pipefail: "grep -q" may close a pipe early, which is no failure here
msi=$(readlink -f "$1")
older=$(readlink -f "$2")
version=$3
winget=$(readlink -f -m "$4")
export WINEPREFIX=$(readlink -f -m "$5")
artifacts=$(readlink -f -m "$6")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Wine names the profile folder after $USER. Unix names and arguments in UTF-8; the ANSI
# program sees these letters through Windows-1252, Wine's code page for an English locale.
export USER="Zoë Müller" LOGNAME="Zoë Müller" LANG=C.UTF-8
unset LC_ALL LC_CTYPE
source "$here/../e2e/win32_e2e_lib.sh"

# The package's fixed identity: changing it would stop every later package from replacing
# the copies already installed.
upgrade_code='{DFF7A112-8551-400C-B0A2-8E6C2752E024}'

for f in "$msi" "$older"; do
    [ -f "$f" ] || { fail "the package $f exists"; finish win32_msi_wine; }
done
for tool in msiinfo msibuild iconv sha256sum; do
    command -v "$tool" >/dev/null || { fail "$tool is installed"; finish win32_msi_wine; }
done

# ---- The tables -----------------------------------------------------------------------------
table() { msiinfo export "$msi" "$1" 2>/dev/null | tr -d '\r' | tail -n +4; }
property() { table Property | awk -F'\t' -v p="$1" '$1 == p {print $2}'; }
check "ProductVersion is project()'s $version" test "$(property ProductVersion)" = "$version"
check "the UpgradeCode is the package's fixed one" test "$(property UpgradeCode)" = "$upgrade_code"
older_upgrade=$(msiinfo export "$older" Property | tr -d '\r' | awk -F'\t' '$1 == "UpgradeCode" {print $2}')
check "the older package shares it" test "$older_upgrade" = "$upgrade_code"
check "no ALLUSERS in the Property table: per user unless the command line says otherwise" \
    test -z "$(table Property | awk -F'\t' '$1 == "ALLUSERS"')"
source_bits=$(msiinfo suminfo "$msi" | sed -nE 's/^Source: ([0-9]+).*/\1/p')
check "the summary says compressed and no elevation needed (word count has 2 and 8)" \
    test -n "$source_bits" -a $((${source_bits:-0} & 10)) -eq 10
check "the icon is the one \"Apps & features\" shows (ARPPRODUCTICON)" \
    test "$(property ARPPRODUCTICON)" = orvane.ico
check "the upgrade removes the older product (RemoveExistingProducts)" \
    grep -q '^RemoveExistingProducts' <(table InstallExecuteSequence)
check "the shortcut's key value lives under HKCU or HKLM by scope (root -1)" \
    test "$(table Registry | awk -F'\t' '{print $2}' | sort -u)" = -1
# Custom actions: only a DLL stored in the package (type 1) or a property set (51); no
# script engine (types 5, 6, 37, 38), no program found on the machine (2, 18, 34, 50).
types=$(table CustomAction | awk -F'\t' '{print $2 % 64}' | sort -u | tr '\n' ' ')
check "custom actions are stored DLL calls and property sets only ($types)" \
    test "$types" = "1 51 "

# ---- The winget manifest ----------------------------------------------------------------------
installer_yaml="$winget/Orvane.Orvane.installer.yaml"
# field NAME FILE: every value of "NAME:" in the file, quotes dropped, one per line.
field() { sed -nE "s/^ *-? *$1: *'?([^']*)'?\$/\1/p" "$2" 2>/dev/null; }
sha=$(sha256sum "$msi" | cut -d' ' -f1 | tr a-f A-F)
check "the manifest's version is $version" \
    test "$(field PackageVersion "$installer_yaml" | sort -u)" = "$version"
check "its installer type is msi" test "$(field InstallerType "$installer_yaml")" = msi
check "it offers the scopes user and machine" \
    test "$(field Scope "$installer_yaml" | tr '\n' ' ')" = "user machine "
check "both installers carry the built MSI's SHA-256" \
    test "$(field InstallerSha256 "$installer_yaml" | tr '\n' ' ')" = "$sha $sha "
check "its product code is the MSI's" \
    test "$(field ProductCode "$installer_yaml" | sort -u)" = "$(property ProductCode)"
check "the machine scope installs with ALLUSERS=1" \
    test "$(field Custom "$installer_yaml")" = ALLUSERS=1
for f in Orvane.Orvane.yaml Orvane.Orvane.locale.en-US.yaml; do
    check "the manifest has $f for version $version" \
        test "$(field PackageVersion "$winget/$f")" = "$version"
done

# ---- A clean prefix for a user named "Zoë Müller" -------------------------------------------
prepare_prefix MSIDISC
restart_wineserver
c_drive="$WINEPREFIX/drive_c"
profile_win='C:\users\Zoë Müller'
profile="$c_drive/users/Zoë Müller"
local_home="$profile/AppData/Local/Programs/Orvane"
machine_home="$c_drive/Program Files (x86)/Orvane"
user_shortcut="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Orvane.lnk"
machine_shortcut="$c_drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Orvane.lnk"
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
program_win="$profile_win"'\AppData\Local\Programs\Orvane\orvane.exe'
shortcut_win="$profile_win"'\AppData\Roaming\Microsoft\Windows\Start Menu\Programs\Orvane.lnk'
cp "$msi" "$c_drive/orvane.msi"
cp "$older" "$c_drive/orvane-older.msi"

msiexec() {  # msiexec ARGS...: the status of a silent run, its log in $artifacts
    local log=$1
    shift
    WINEDEBUG=-all timeout 120 wine msiexec "$@" /qn /l*v "C:\\$log.log" >/dev/null 2>&1
    local status=$?
    cp "$c_drive/$log.log" "$artifacts/win32_msi_$log.log" 2>/dev/null
    return $status
}
msiexec_fails() { ! msiexec "$@"; }
# reg prints in the OEM code page (437 for an English locale).
run_value() {
    quiet_wine reg query "$run_key" /v Orvane | iconv -f CP437 -t UTF-8 |
        sed -nE 's/^ +Orvane +REG_SZ +//p'
}
has_run_value() { quiet_wine reg query "$run_key" /v Orvane >/dev/null; }
no_run_value() { ! has_run_value; }
# The program writes its path in quotes (it may have blanks); either form names it.
run_value_is() { local v; v=$(run_value); v=${v#\"}; [ "${v%\"}" = "$1" ]; }
set_run_value() { quiet_wine reg add "$run_key" /v Orvane /t REG_SZ /d "$1" /f >/dev/null; }
has_key() { quiet_wine reg query "$1" >/dev/null; }
no_key() { ! has_key "$1"; }
# Entries in "Apps & features" named Orvane (a 32-bit package: the 32-bit view), one
# "DisplayVersion" line each.
arp_versions() {
    quiet_wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s /reg:32 |
        awk '/^HKEY/ {name = ""} /DisplayName +REG_SZ +Orvane$/ {name = 1}
             /DisplayVersion/ {v = $3} /^$/ {if (name) print v; name = ""}
             END {if (name) print v}'
}
# Leftovers of an interrupted earlier run go first.
for p in orvane.msi orvane-older.msi failing.msi; do
    [ -f "$c_drive/$p" ] && msiexec "cleanup-$p" /x "C:\\$p" FAILLESS=1
done
rm -rf "$local_home" "$machine_home"
quiet_wine reg delete 'HKCU\Software\Orvane' /f >/dev/null
quiet_wine reg delete "$run_key" /v Orvane /f >/dev/null
restart_wineserver

# The installed program's process: Wine shows it by its Windows path.
program_running() { ps -eo args= | grep -qxF "$program_win"; }
program_ended() { ! program_running; }
# start_installed LOG: orvane.exe started by its Start-menu shortcut, as users start it.
start_installed() {
    runlog="$artifacts/$1"
    (cd "$c_drive" && WINEDEBUG=+file exec wine start "$shortcut_win" >"$runlog" 2>&1) &
}
# unlocked_since LINE: the program's trace shows the unlock request from LINE on.
unlocked_since() { tail -n +"$1" "$runlog" | grep -q 'DeviceIoControl (.*,2d4804,'; }

# ---- Per-user install ------------------------------------------------------------------------
check "msiexec /i /qn installs (status 0)" msiexec install /i 'C:\orvane.msi'
check "orvane.exe is in %LOCALAPPDATA%\\Programs\\Orvane of the user's profile" \
    test -f "$local_home/orvane.exe"
check "Help.htm is beside it, where Help looks" test -f "$local_home/Help.htm"
check "the Start-menu shortcut is in the user's Programs" test -f "$user_shortcut"
check "the shortcut names the installed program" \
    grep -qa 'Local\\Programs\\Orvane\\orvane.exe' "$user_shortcut"
check "nothing went under Program Files" test ! -e "$machine_home"
check "one entry in \"Apps & features\", version $version" test "$(arp_versions)" = "$version"
check "the product's icon is kept for \"Apps & features\"" \
    test -n "$(find "$profile/AppData/Roaming/Microsoft/Installer" -name orvane.ico 2>/dev/null)"
check "the installer writes no Run value: starting with Windows is the program's choice" \
    no_run_value

# ---- Started from the installed path --------------------------------------------------------
start_installed win32_msi_run.log
check "the Start-menu shortcut starts the installed program, which docks" wait_for 60 docked
check "the program runs from the installed path" program_running
check "its first run writes the Run value with the installed path" \
    wait_for 10 run_value_is "$program_win"
check "its settings are under HKCU\\Software\\Orvane" has_key 'HKCU\Software\Orvane\Settings'
sleep 3  # the start-up spin ends

# ---- Uninstall while it runs ----------------------------------------------------------------
n=$(lines)
check "msiexec /x /qn uninstalls (status 0)" msiexec uninstall /x 'C:\orvane.msi'
check "the running copy was asked to exit and has ended" wait_for 5 program_ended
check "its exit unlocked the drives on the way out" unlocked_since "$n"
check "the program's files are removed" test ! -e "$local_home/orvane.exe" -a ! -e "$local_home/Help.htm"
check "its folder is removed" test ! -e "$local_home"
check "the shortcut is removed" test ! -e "$user_shortcut"
check "the Run value that started the removed program is removed" no_run_value
check "the user's settings stay (HKCU\\Software\\Orvane\\Settings)" has_key 'HKCU\Software\Orvane\Settings'
check "the installer's own value goes with the shortcut" no_key 'HKCU\Software\Orvane\Installer'
check "no entry left in \"Apps & features\"" test -z "$(arp_versions)"

# ---- Upgrade in place from a lower version ---------------------------------------------------
check "the older package installs" msiexec install-older /i 'C:\orvane-older.msi'
check "it shows as version 0.0.1" test "$(arp_versions)" = 0.0.1
start_installed win32_msi_run_older.log
check "the older copy starts from its shortcut and docks" wait_for 60 docked
check "it runs from the installed path" program_running
check "msiexec /i of the newer package upgrades (status 0)" msiexec upgrade /i 'C:\orvane.msi'
check "the older copy was asked to exit and has ended" wait_for 5 program_ended
check "one entry in \"Apps & features\", now $version" test "$(arp_versions)" = "$version"
check "the program is in place" test -f "$local_home/orvane.exe"

# The removal half of an upgrade keeps the Run value: the newer copy goes to the same path.
# Windows tells that removal apart by UPGRADINGPRODUCTCODE; Wine's RemoveExistingProducts
# passes only REMOVE=ALL, so the removal is run here as Windows runs it.
set_run_value "\"$program_win\""
check "the removal an upgrade runs, UPGRADINGPRODUCTCODE set (status 0)" \
    msiexec uninstall-for-upgrade /x 'C:\orvane.msi' "UPGRADINGPRODUCTCODE=$upgrade_code"
check "that removal keeps the Run value naming the program" run_value_is "$program_win"
# A Run value naming another copy (an unpacked zip, say) is not the installer's to remove.
check "the package installs again" msiexec install-again /i 'C:\orvane.msi'
set_run_value 'C:\Tools\Orvane\orvane.exe'
check "msiexec /x (status 0)" msiexec uninstall-again /x 'C:\orvane.msi'
check "a Run value naming another copy stays" run_value_is 'C:\Tools\Orvane\orvane.exe'
check "no entry left in \"Apps & features\"" test -z "$(arp_versions)"
quiet_wine reg delete "$run_key" /v Orvane /f >/dev/null

# ---- A removal that fails and rolls back --------------------------------------------------------
# The same package with one more action in the removal's script, after the Run value's
# removal: a command that exits with status 1, which fails the removal (unless FAILLESS=1)
# while the script runs, so that what it did so far is rolled back.
cp "$msi" "$work/failing.msi"
msibuild "$work/failing.msi" -q "INSERT INTO \`CustomAction\` (\`Action\`, \`Type\`, \`Source\`, \`Target\`) VALUES ('FailForTest', 1058, 'TARGETDIR', '\"[SystemFolder]cmd.exe\" /c exit 1')" \
    -q "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Condition\`, \`Sequence\`) VALUES ('FailForTest', 'REMOVE=\"ALL\" AND NOT FAILLESS', 6500)"
cp "$work/failing.msi" "$c_drive/failing.msi"
check "the package with a failing removal installs" msiexec install-failing /i 'C:\failing.msi'
set_run_value "\"$program_win\""
check "its removal fails" msiexec_fails uninstall-failing /x 'C:\failing.msi'
check "the failed removal leaves the Run value (it goes only at commit)" \
    run_value_is "$program_win"
# Wine rolls back neither files nor registration (Windows restores both), so what is left is
# cleared by hand.
msiexec uninstall-failless /x 'C:\failing.msi' FAILLESS=1
rm -rf "$local_home"
quiet_wine reg delete "$run_key" /v Orvane /f >/dev/null

# ---- For every user: ALLUSERS=1 -------------------------------------------------------------
check "msiexec /i ALLUSERS=1 /qn installs for every user" \
    msiexec install-machine /i 'C:\orvane.msi' ALLUSERS=1
check "the program is under Program Files" test -f "$machine_home/orvane.exe"
# Wine keeps ProgramMenuFolder in the user's profile whatever ALLUSERS says; Windows puts
# the shortcut in every user's Start menu (ProgramData).
check "the shortcut is in a Start menu" test -f "$machine_shortcut" -o -f "$user_shortcut"
check "nothing went into the user's profile" test ! -e "$local_home"
# Removed as "Apps & features" removes it: no ALLUSERS on the command line; the installed
# copy's folder is found all the same.
check "msiexec /x removes the per-machine install" msiexec uninstall-machine /x 'C:\orvane.msi'
check "its files are gone from Program Files" test ! -e "$machine_home"
check "its shortcut is gone" test ! -e "$machine_shortcut" -a ! -e "$user_shortcut"

quiet_wine reg delete 'HKCU\Software\Orvane' /f >/dev/null
finish win32_msi_wine
