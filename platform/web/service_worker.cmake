# cmake -DPAGE_DIR=... -DFILES=a,b,... -DTEMPLATE=... -DOUTPUT=... -P service_worker.cmake
# Writes the page's service worker from its template: the files it keeps,
# and a build name made from their contents, so that a rebuilt page comes
# with a new worker, which keeps the new files under a new name.
string(REPLACE "," ";" files "${FILES}")
set(digests "")
foreach(file IN LISTS files)
  file(SHA256 ${PAGE_DIR}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
endforeach()
string(SHA256 build "${digests}")
string(SUBSTRING ${build} 0 16 PAGE_BUILD)
list(JOIN files "', '" PAGE_FILES)
set(PAGE_FILES "'${PAGE_FILES}'")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
