# One interface target that carries warnings and sanitizer flags into every target of the game.
add_library(downtown_options INTERFACE)
target_compile_options(downtown_options INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
if(DOWNTOWN_WERROR)
  target_compile_options(downtown_options INTERFACE -Werror)
endif()
if(DOWNTOWN_SANITIZE)
  target_compile_options(downtown_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                    -fno-sanitize-recover=undefined)
  target_link_options(downtown_options INTERFACE -fsanitize=address,undefined)
endif()
# libFuzzer's coverage hooks go into every layer; only the fuzz targets link its driver (fuzz/).
if(DOWNTOWN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "DOWNTOWN_FUZZ needs clang (the `fuzz` preset uses clang++-14)")
  endif()
  target_compile_options(downtown_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                    -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(downtown_options INTERFACE -fsanitize=address,undefined)
endif()
# clang 14's function-type check cannot be assembled for some lambdas and coroutines under -g ("cannot
# represent a difference across sections"); gcc has no such check, so the two builds check the same.
# It follows the sanitizer flags, or they would switch the check back on.
if((DOWNTOWN_SANITIZE OR DOWNTOWN_FUZZ) AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(downtown_options INTERFACE -fno-sanitize=function)
endif()
target_include_directories(downtown_options INTERFACE ${PROJECT_SOURCE_DIR})

# Layers, lowest first. An executable links the layers it needs with downtown_link_layers(target layer):
# the named layer and every layer below it, because object files only reach direct consumers.
set(DOWNTOWN_LAYER_ORDER engine platform packages game content)

function(downtown_layer name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(downtown_${name} OBJECT ${srcs})
    target_link_libraries(downtown_${name} PUBLIC downtown_options)
  else()
    # A layer with no code yet still exists, so the layers above can name it.
    add_library(downtown_${name} INTERFACE)
    target_link_libraries(downtown_${name} INTERFACE downtown_options)
  endif()
endfunction()

function(downtown_link_layers target top)
  foreach(layer IN LISTS DOWNTOWN_LAYER_ORDER)
    if(TARGET downtown_${layer})
      target_link_libraries(${target} PRIVATE downtown_${layer})
    endif()
    if(layer STREQUAL top)
      break()
    endif()
  endforeach()
endfunction()
