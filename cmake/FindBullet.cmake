# Bullet ships a pkg-config file but no usable CMake target: wrap it as Bullet::Bullet.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PC_BULLET QUIET bullet)
find_path(Bullet_INCLUDE_DIR btBulletDynamicsCommon.h HINTS ${PC_BULLET_INCLUDE_DIRS} PATH_SUFFIXES bullet)
foreach(lib BulletDynamics BulletCollision LinearMath)
  find_library(Bullet_${lib}_LIBRARY ${lib} HINTS ${PC_BULLET_LIBRARY_DIRS})
  list(APPEND Bullet_LIBRARIES ${Bullet_${lib}_LIBRARY})
endforeach()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Bullet REQUIRED_VARS Bullet_INCLUDE_DIR Bullet_BulletDynamics_LIBRARY
  Bullet_BulletCollision_LIBRARY Bullet_LinearMath_LIBRARY)
if(Bullet_FOUND AND NOT TARGET Bullet::Bullet)
  add_library(Bullet::Bullet INTERFACE IMPORTED)
  set_target_properties(Bullet::Bullet PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${Bullet_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${Bullet_LIBRARIES}"
    INTERFACE_COMPILE_OPTIONS "${PC_BULLET_CFLAGS_OTHER}")
endif()
