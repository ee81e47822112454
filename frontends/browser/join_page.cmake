# Joins the page's script from its parts, in order, into one function that
# makes ruhaloPage (the object the module calls), then starts it with the
# module; the result goes first in the module's loader.
# cmake -DOUT=page.js -DPARTS=a.js,b.js -P join_page.cmake
string(REPLACE "," ";" PARTS "${PARTS}")
set(script "// The page around the game's module, joined by the build from its parts.\n")
string(APPEND script "var ruhaloPage = (function () {\n")
foreach(part IN LISTS PARTS)
    file(READ ${part} body)
    get_filename_component(name ${part} NAME)
    string(APPEND script "\n// ---- ${name}\n${body}")
endforeach()
string(APPEND script "\nreturn page;\n})();\n\n"
       "Module.onRuntimeInitialized = function () { ruhaloPage.ready(); };\n"
       "Module.onAbort = function () { ruhaloLoad.failed(); };\n")
# Written only when it changes, so an unchanged page does not link again.
file(WRITE ${OUT}.new "${script}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
