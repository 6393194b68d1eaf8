# Qt's own texts in Brazilian Portuguese. The .qm files do not depend on the architecture, so
# Debian's installed package provides them.
recipe_binary=qt6-translations-l10n
recipe_source=0
recipe_cross_files=()
recipe_options="qtbase_pt_BR.qm"

build_recipe() {
  local prefix=$3
  mkdir -p "$prefix/translations"
  cp /usr/share/qt6/translations/qtbase_pt_BR.qm "$prefix/translations/"
}
