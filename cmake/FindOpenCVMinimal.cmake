# Debian splits OpenCV into per-module -dev packages and ships the CMake
# package config only with the all-modules meta package. We need four
# modules, so find them directly instead of pulling in every module.
find_path(OpenCVMinimal_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4)
find_path(OpenCVMinimal_CONFIG_DIR opencv2/cvconfig.h
  PATHS /usr/include/${CMAKE_LIBRARY_ARCHITECTURE} PATH_SUFFIXES opencv4)
set(_modules core imgproc imgcodecs ml)
set(_libs)
foreach(m IN LISTS _modules)
  find_library(OpenCVMinimal_${m}_LIBRARY opencv_${m})
  list(APPEND _libs OpenCVMinimal_${m}_LIBRARY)
endforeach()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(OpenCVMinimal
  REQUIRED_VARS OpenCVMinimal_INCLUDE_DIR ${_libs})

if(OpenCVMinimal_FOUND AND NOT TARGET OpenCV::minimal)
  add_library(OpenCV::minimal INTERFACE IMPORTED)
  set(_incs ${OpenCVMinimal_INCLUDE_DIR})
  if(OpenCVMinimal_CONFIG_DIR)
    list(APPEND _incs ${OpenCVMinimal_CONFIG_DIR})
  endif()
  set_target_properties(OpenCV::minimal PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_incs}"
    INTERFACE_LINK_LIBRARIES
      "${OpenCVMinimal_ml_LIBRARY};${OpenCVMinimal_imgcodecs_LIBRARY};${OpenCVMinimal_imgproc_LIBRARY};${OpenCVMinimal_core_LIBRARY}")
endif()
