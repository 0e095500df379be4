# tavrosin_embed(target function file): adds to target a generated source that defines
#   std::string_view function();
# returning the bytes of file, so that programs carry their stored data inside themselves.
function(tavrosin_embed target function file)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/embedded_${function}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${output} -DFUNCTION=${function}
            -P ${CMAKE_SOURCE_DIR}/cmake/embed_generate.cmake
    DEPENDS ${file} ${CMAKE_SOURCE_DIR}/cmake/embed_generate.cmake
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
