# moc with the project's own include folders only (see cmake/moc_own_includes.in):
# on two cores it cut the moc steps of a clean build from about two minutes to a
# few seconds. Switch it off to compare the generated files.
option(TAVRUNE_FAST_MOC "Run moc without the Qt and system include folders" ON)

function(tavrune_collect_targets dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    tavrune_collect_targets("${sub}" sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Called once at the end of the top-level CMakeLists, when every target exists.
function(tavrune_use_fast_moc)
  if(NOT TAVRUNE_FAST_MOC)
    return()
  endif()
  get_target_property(TAVRUNE_REAL_MOC Qt6::moc LOCATION)
  set(wrapper "${PROJECT_BINARY_DIR}/moc_own_includes")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/moc_own_includes.in" "${wrapper}" @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  tavrune_collect_targets("${PROJECT_SOURCE_DIR}" targets)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_property(TARGET ${target} PROPERTY AUTOMOC_EXECUTABLE "${wrapper}")
    endif()
  endforeach()
endfunction()
