# The layers of src/, bottom to top, and which layers each may use directly. A unit is a folder of src/
# with its subfolders, less the subfolders that are units of their own (ui/, gl/, painter/, cli/render/). A unit may
# include the headers of the units it uses and of everything those use in turn; nothing else. QT marks
# the units that may include Qt headers: the others are the core, which builds and runs without Qt.
#
#   unit              Qt   uses
set(ULITSA_LAYER_TABLE
  "base             | -  |"
  "geom             | -  | base"
  "render           | -  | geom"
  "model            | -  | render"
  "session          | -  | model"
  "items            | -  | session"
  "reports          | -  | items"
  "database         | -  | reports"
  "plan             | -  | reports"
  "editors          | -  | plan"
  "video            | -  | editors"
  "profile          | -  | editors"
  "exchange         | -  | video"
  "print            | -  | editors"
  "demo             | -  | video"
  "render/gl        | QT | render"
  "render/painter   | QT | render"
  "gui              | QT | session render/painter"
  "session/ui       | QT | gui"
  "reports/ui       | QT | gui reports"
  "plan/ui          | QT | reports/ui plan render/gl"
  "editors/ui       | QT | plan/ui editors"
  "video/ui         | QT | editors/ui video"
  "print/painter    | QT | print render/painter"
  "print/ui         | QT | editors/ui print/painter"
  "database/ui      | QT | gui database"
  "exchange/ui      | QT | editors/ui exchange"
  "app              | QT | editors/ui session/ui demo database/ui print/ui video/ui profile exchange/ui"
  "cli              | -  | demo database print profile exchange"
  "cli/render       | QT | cli render/painter print/painter"
)

# Reads the table into ULITSA_UNITS (in the table's order), ULITSA_UNIT_QT_<unit> and
# ULITSA_UNIT_USES_<unit> (the direct uses), and ULITSA_UNIT_REACH_<unit> (every unit it may include).
macro(ulitsa_read_layer_table)
  set(ULITSA_UNITS "")
  foreach(row IN LISTS ULITSA_LAYER_TABLE)
    string(REPLACE "|" ";" cells "${row}")
    list(GET cells 0 unit)
    list(GET cells 1 qt)
    list(GET cells 2 uses)
    string(STRIP "${unit}" unit)
    string(STRIP "${qt}" qt)
    string(STRIP "${uses}" uses)
    string(REGEX REPLACE " +" ";" uses "${uses}")
    list(APPEND ULITSA_UNITS ${unit})
    set(ULITSA_UNIT_QT_${unit} ${qt})
    set(ULITSA_UNIT_USES_${unit} ${uses})
    set(reach ${unit})
    foreach(u IN LISTS uses)
      if(NOT DEFINED ULITSA_UNIT_REACH_${u})
        message(FATAL_ERROR "layer table: ${unit} uses ${u}, which is not above it in the table")
      endif()
      list(APPEND reach ${ULITSA_UNIT_REACH_${u}})
    endforeach()
    list(REMOVE_DUPLICATES reach)
    set(ULITSA_UNIT_REACH_${unit} ${reach})
  endforeach()
endmacro()

# The unit that a path relative to src/ belongs to: the longest unit that is a folder prefix of it.
function(ulitsa_unit_of rel out)
  set(best "")
  foreach(unit IN LISTS ULITSA_UNITS)
    string(LENGTH "${unit}" n)
    string(LENGTH "${best}" b)
    if(rel MATCHES "^${unit}/" AND n GREATER b)
      set(best ${unit})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()
