#pragma once
// Captions of a window's menus, actions, buttons and group boxes from the
// language table, by their object names; called again after a language change.
class QObject;

namespace nv {

// Sets the caption of root and of every descendant that has a translated
// caption; the descendants of skip are left alone.
void ApplyCaptions(QObject* root, const QObject* skip = nullptr);
// The caption of one object, when it has a translated one.
void ApplyCaption(QObject* o);

}  // namespace nv
