# Builds one MSI: the files gathered (the program stripped, as in the zip) into a folder of
# their own, since wixl finds sources by plain names relative to where it runs, then wixl,
# then msibuild for what wixl cannot write itself.
# Usage: cmake -DWIXL= -DMSIBUILD= -DSTRIP= -DWXS= -DSTAGE= -DOUT= -DVERSION= -DPRODUCT_PAGE=
#              -DFILES="a|b|..." -P build_msi.cmake  (| between the files: one argument)
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}")
string(REPLACE "|" ";" files "${FILES}")
foreach(f IN LISTS files)
  file(COPY "${f}" DESTINATION "${STAGE}")
endforeach()
execute_process(COMMAND "${STRIP}" "${STAGE}/orvane.exe" COMMAND_ERROR_IS_FATAL ANY)

get_filename_component(out_dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
file(REMOVE "${OUT}")
execute_process(COMMAND "${WIXL}" -a x86 -o "${OUT}" -D "Version=${VERSION}"
                        -D "ProductPage=${PRODUCT_PAGE}" "${WXS}"
                WORKING_DIRECTORY "${STAGE}" COMMAND_ERROR_IS_FATAL ANY)
# wixl writes root 4 for HKMU; Windows Installer's number for it is -1 (HKCU for a per-user
# install, HKLM for ALLUSERS=1).
execute_process(COMMAND "${MSIBUILD}" "${OUT}" -q "UPDATE `Registry` SET `Root` = -1 WHERE `Root` = 4"
                COMMAND_ERROR_IS_FATAL ANY)
# wixl knows no Execute="commit" and writes the action as an immediate one (type 65); a
# commit action is in the script (1024) and run at commit (512): 1024 + 512 + 64 + 1.
execute_process(COMMAND "${MSIBUILD}" "${OUT}" -q
                        "UPDATE `CustomAction` SET `Type` = 1601 WHERE `Action` = 'RemoveRunValue'"
                COMMAND_ERROR_IS_FATAL ANY)
