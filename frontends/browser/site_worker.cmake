# Writes the service worker (sw.js) from its template: the build's name is the
# start of a SHA-256 over the site's files, those the worker keeps at once
# (FILES) and those it keeps once used (LATER: the font's licence, the
# languages' files).
# cmake -DTEMPLATE=sw.js.in -DSITE=dir -DOUT=sw.js -DFILES=a,b -DLATER=c,d -P site_worker.cmake
string(REPLACE "," ";" FILES "${FILES}")
string(REPLACE "," ";" LATER "${LATER}")
set(hashes "")
foreach(file IN LISTS LATER)
    file(SHA256 ${SITE}/${file} hash)
    string(APPEND hashes "${hash}")
endforeach()
set(list "'./'")
foreach(file IN LISTS FILES)
    file(SHA256 ${SITE}/${file} hash)
    string(APPEND hashes "${hash}")
    # The page itself is kept as the folder ('./'), which index.html is too.
    if(NOT file STREQUAL "index.html")
        string(APPEND list ", '${file}'")
    endif()
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING ${build} 0 16 RUHALO_BUILD)
set(RUHALO_FILES "${list}")
configure_file(${TEMPLATE} ${OUT} @ONLY)
