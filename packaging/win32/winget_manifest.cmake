# Writes the winget manifest of one built MSI (version, default locale and installer files,
# schema 1.6.0) for whoever publishes the release: the installer's SHA-256 and product code
# are read from the package itself. One installer entry per scope: per user as the package
# installs by default, and per machine with ALLUSERS=1, which needs administrator rights.
# Usage: cmake -DMSI= -DMSIINFO= -DVERSION= -DOUT= -DURL= -DPRODUCT_PAGE= -P winget_manifest.cmake
set(id Orvane.Orvane)
file(SHA256 "${MSI}" sha)
string(TOUPPER "${sha}" sha)
execute_process(COMMAND "${MSIINFO}" export "${MSI}" Property OUTPUT_VARIABLE properties
                COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "\nProductCode\t([^\r\n]*)" _ "${properties}")
set(product "${CMAKE_MATCH_1}")
string(REGEX MATCH "\nUpgradeCode\t([^\r\n]*)" _ "${properties}")
set(upgrade "${CMAKE_MATCH_1}")
if(NOT product OR NOT upgrade)
  message(FATAL_ERROR "${MSI}: no ProductCode or UpgradeCode in its Property table")
endif()

get_filename_component(name "${MSI}" NAME)
set(head "# Written by the build from ${name}; publish that file at InstallerUrl unchanged.
PackageIdentifier: ${id}
PackageVersion: ${VERSION}
")
set(tail "ManifestVersion: 1.6.0
")
file(MAKE_DIRECTORY "${OUT}")
file(WRITE "${OUT}/${id}.yaml" "${head}DefaultLocale: en-US
ManifestType: version
${tail}")
file(WRITE "${OUT}/${id}.locale.en-US.yaml" "${head}PackageLocale: en-US
Publisher: Orvane
PackageName: Orvane
PackageUrl: ${PRODUCT_PAGE}
License: MIT
ShortDescription: Opens, closes and locks the trays of CD and DVD drives from the notification area.
Moniker: orvane
ManifestType: defaultLocale
${tail}")
set(entry "  - Architecture: x86
    InstallerUrl: ${URL}
    InstallerSha256: ${sha}
")
file(WRITE "${OUT}/${id}.installer.yaml" "${head}InstallerType: msi
UpgradeBehavior: install
ProductCode: '${product}'
AppsAndFeaturesEntries:
  - DisplayName: Orvane
    Publisher: Orvane
    DisplayVersion: ${VERSION}
    ProductCode: '${product}'
    UpgradeCode: '${upgrade}'
Installers:
${entry}    Scope: user
${entry}    Scope: machine
    ElevationRequirement: elevationRequired
    InstallerSwitches:
      Custom: ALLUSERS=1
ManifestType: installer
${tail}")
