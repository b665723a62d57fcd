# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the site's service worker from its template: the version is a hash
# of every other file of the site, so any change to the site is a new
# version, and the list of files (each with its SHA-256) is what the service
# worker keeps.
#   cmake -DSITE=DIR -DTEMPLATE=sw.js -DFILES=LIST -P make_service_worker.cmake
# LIST is a file naming the site's files, one a line, from the site's folder.
file(STRINGS ${FILES} files)
list(SORT files)
set(hashes "")
# Each file with its SHA-256, so that the service worker can take the bytes
# the page has just fetched from the browser's cache when they are this
# build's. The page, whatever its address, is index.html.
set(list "")
foreach(f ${files})
  file(SHA256 ${SITE}/${f} h)
  string(APPEND hashes "${f} ${h}\n")
  string(APPEND list "\n  ['${f}', '${h}'],")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 QUILLMERE_SITE_VERSION)
set(QUILLMERE_SITE_FILES ${list})
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
