# The layers of the runtime, each a static library made of one folder (sub-folders included).
#
# A layer sees only its own headers and those of the layers it links: its headers are reached through an
# include root of its own in the build tree (layers/<name>/<name> links to the folder), never through the
# source root. An include of a layer that is not linked below therefore fails to compile, which is how the
# build, not a review, keeps the order written in the README.
#
# Layers link each other whole: primitive families register themselves from static objects in their own
# files, and a plain static link would drop every file that nothing else names.

set(ZEMBRIO_LAYERS)

# zembrio_layer(NAME [LAYERS lower...] [PRIVATE_LIBS libs...] [SOURCES extra...])
function(zembrio_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LAYERS;PRIVATE_LIBS;SOURCES")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.cpp)
  set(target zembrio_${name})
  add_library(${target} STATIC ${sources} ${arg_SOURCES})

  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${name} ${root}/${name} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})

  target_link_libraries(${target} PUBLIC Threads::Threads)
  foreach(lower IN LISTS arg_LAYERS)
    target_link_libraries(${target} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,zembrio_${lower}>")
  endforeach()
  if(arg_PRIVATE_LIBS)
    target_link_libraries(${target} PRIVATE ${arg_PRIVATE_LIBS})
  endif()
  set(ZEMBRIO_LAYERS ${ZEMBRIO_LAYERS} ${name} PARENT_SCOPE)
endfunction()

# zembrio_all_layers(): the interface library zembriolib, every layer, for programs, tests and benchmarks.
function(zembrio_all_layers)
  add_library(zembriolib INTERFACE)
  foreach(layer IN LISTS ZEMBRIO_LAYERS)
    target_link_libraries(zembriolib INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,zembrio_${layer}>")
  endforeach()
endfunction()
