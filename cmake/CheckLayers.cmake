# Fails, naming file, line and include, when an #include breaks the way the project is layered:
#  - a layer includes one above it: each layer may include itself and the layers before it in
#    layer_order (platform stands beside the engine: it uses the engine, the engine never uses it);
#  - an engine module includes one that is not below it in engine_module_order, which keeps the
#    modules free of include cycles;
#  - a file outside a module includes that module's detail/ headers (its private ones), or a public
#    header includes a detail/ header at all;
#  - a header of one of the engine's libraries is included outside engine/. tests/engine may: those
#    tests drive the same libraries (SDL events into the window, an ImGui overlay, PNGs written with stb).
#    They may not include the engine's detail/ headers: they test what its public headers offer.
# bench/, tests/ and fuzz/ are consumers: they may include any layer's public headers, no layer includes them.
# Run as `cmake -DROOT=<source dir> -P CheckLayers.cmake` (the `layers` test).

cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source dir> -P CheckLayers.cmake")
endif()

# Lowest first. autopilot/ has its place here for when it exists.
set(layer_order engine platform packages game content autopilot app)
# Lowest first; modules joined by | are siblings, which may not include each other either.
set(engine_module_order core input physics|nav|anim|audio|store render ui console)

# The engine's libraries, by the include paths their headers are reached through.
set(library_names Bullet Recast/Detour SDL2 OpenGL ImGui stb SQLite spdlog)
set(library_Bullet "^(bullet/|BulletCollision/|BulletDynamics/|BulletSoftBody/|LinearMath/|bt[A-Z][A-Za-z0-9_]*\\.h$)")
set(library_Recast/Detour "^(recastnavigation/|Recast[A-Za-z0-9_]*\\.h$|Detour[A-Za-z0-9_]*\\.h$)")
set(library_SDL2 "^(SDL2/|SDL[A-Za-z0-9_]*\\.h$)")
set(library_OpenGL "^(GL/|GLES[0-9]*/|EGL/|KHR/)")
set(library_ImGui "^(imgui/|backends/imgui|imgui[A-Za-z0-9_]*\\.h$)")
set(library_stb "^(stb/|stb_[A-Za-z0-9_]*\\.h$)")
set(library_SQLite "^sqlite3[a-z]*\\.h$")
set(library_spdlog "^spdlog/")

set(layer_rank 0)
foreach(layer IN LISTS layer_order)
  set(rank_of_layer_${layer} ${layer_rank})
  math(EXPR layer_rank "${layer_rank} + 1")
endforeach()
set(module_rank 0)
foreach(entry IN LISTS engine_module_order)
  string(REPLACE "|" ";" siblings "${entry}")
  foreach(module IN LISTS siblings)
    set(rank_of_module_${module} ${module_rank})
  endforeach()
  math(EXPR module_rank "${module_rank} + 1")
endforeach()
string(REPLACE ";" " < " shown_layers "${layer_order}")
string(REPLACE ";" " < " shown_modules "${engine_module_order}")
string(REPLACE "|" ", " shown_modules "${shown_modules}")

set(roots ${layer_order} bench tests fuzz)
set(globs)
foreach(root IN LISTS roots)
  foreach(ext h hpp cpp cc inl)
    list(APPEND globs ${ROOT}/${root}/*.${ext})
  endforeach()
endforeach()
file(GLOB_RECURSE files RELATIVE ${ROOT} ${globs})
list(SORT files)

set(failures "")
# Every engine module has its place in the order, even before it includes another one.
file(GLOB engine_children LIST_DIRECTORIES true RELATIVE ${ROOT}/engine ${ROOT}/engine/*)
foreach(module IN LISTS engine_children)
  if(IS_DIRECTORY ${ROOT}/engine/${module} AND NOT DEFINED rank_of_module_${module})
    list(APPEND failures "engine/${module}/: not in the engine's module order: add it to engine_module_order in cmake/CheckLayers.cmake and to the README")
  endif()
endforeach()

macro(fail why)
  list(APPEND failures "${file}:${number}: #include ${shown_include}: ${why}")
endmacro()

foreach(file IN LISTS files)
  string(REPLACE "/" ";" parts "${file}")
  list(GET parts 0 from_root)
  list(LENGTH parts depth)
  set(from_module "")
  if(depth GREATER 2)
    list(GET parts 1 from_module)
  endif()
  get_filename_component(from_dir ${file} DIRECTORY)
  get_filename_component(from_ext ${file} LAST_EXT)
  set(from_public_header FALSE)
  if(from_ext MATCHES "^\\.(h|hpp|inl)$" AND NOT file MATCHES "(^|/)detail/")
    set(from_public_header TRUE)
  endif()

  # One list entry per line, so that a failure can name its line. What the list syntax would read as
  # separators or brackets is neutralised first; only #include lines are read closely.
  file(READ ${ROOT}/${file} text)
  string(REPLACE "\\" "/" text "${text}")
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")

  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(bracket "${CMAKE_MATCH_1}")
    set(include "${CMAKE_MATCH_2}")
    if(bracket STREQUAL "<")
      set(shown_include "<${include}>")
    else()
      set(shown_include "\"${include}\"")
    endif()

    # Where the include lands in the project, if it does: a path from the root, or one next to the file.
    set(target "")
    string(REGEX MATCH "^[^/]+" include_root "${include}")
    if(include_root IN_LIST roots AND include MATCHES "/")
      set(target "${include}")
    elseif(bracket STREQUAL "\"" AND EXISTS ${ROOT}/${from_dir}/${include})
      get_filename_component(absolute ${ROOT}/${from_dir}/${include} ABSOLUTE)
      file(RELATIVE_PATH target ${ROOT} ${absolute})
    endif()

    if(target STREQUAL "")
      if(from_root STREQUAL "engine" OR file MATCHES "^tests/engine/")
        continue()
      endif()
      foreach(library IN LISTS library_names)
        if(include MATCHES "${library_${library}}")
          fail("${library} is the engine's own library: go through engine/ headers")
        endif()
      endforeach()
      continue()
    endif()

    string(REPLACE "/" ";" target_parts "${target}")
    list(GET target_parts 0 to_root)
    list(LENGTH target_parts to_depth)
    set(to_module "")
    if(to_depth GREATER 2)
      list(GET target_parts 1 to_module)
    endif()

    # Layers point down.
    if(DEFINED rank_of_layer_${from_root})
      if(to_root STREQUAL "bench" OR to_root STREQUAL "tests" OR to_root STREQUAL "fuzz")
        fail("${from_root} may not include ${to_root}/, which only consumes the layers")
      elseif(DEFINED rank_of_layer_${to_root} AND rank_of_layer_${to_root} GREATER rank_of_layer_${from_root})
        fail("${from_root} may not include ${to_root}, which stands above it (${shown_layers})")
      endif()
    endif()

    # Engine modules point down too.
    if(from_root STREQUAL "engine" AND to_root STREQUAL "engine" AND NOT from_module STREQUAL ""
       AND NOT to_module STREQUAL "" AND NOT from_module STREQUAL to_module)
      if(NOT DEFINED rank_of_module_${from_module})
        fail("engine/${from_module} is not in the engine's module order: add it to engine_module_order in cmake/CheckLayers.cmake and to the README")
      elseif(NOT DEFINED rank_of_module_${to_module})
        fail("engine/${to_module} is not in the engine's module order: add it to engine_module_order in cmake/CheckLayers.cmake and to the README")
      elseif(NOT rank_of_module_${to_module} LESS rank_of_module_${from_module})
        fail("engine/${from_module} may not include engine/${to_module}: modules include only those below them (${shown_modules})")
      endif()
    endif()

    # detail/ headers are their module's own.
    if(target MATCHES "^(.*)/detail/")
      set(owner "${CMAKE_MATCH_1}")
      string(LENGTH "${owner}/" owner_length)
      string(SUBSTRING "${file}" 0 ${owner_length} file_start)
      if(NOT file_start STREQUAL "${owner}/")
        fail("${target} is private to ${owner}/")
      elseif(from_public_header)
        fail("a public header may not include a detail/ header (forward-declare the type, or keep it behind a pointer)")
      endif()
    endif()
  endforeach()
endforeach()

list(LENGTH files scanned)
if(failures)
  list(LENGTH failures count)
  list(JOIN failures "\n  " shown)
  message(FATAL_ERROR "the layers are broken in ${count} place(s) (${scanned} files read):\n  ${shown}")
endif()
message(STATUS "layers hold in ${scanned} files")
