/*
 * Supplies the members that the class macro declares for the plot style interfaces, naming each
 * one's parent class.
 */
#include "kit/gi/plot_style.h"

#include "kit/gi/core_class_members.h"

QV_GI_CORE_CLASS_MEMBERS(QvPsPlotStyle, QvPsPlotStyle, QvRxObject)
QV_GI_CORE_CLASS_MEMBERS(QvPsPlotStyleTable, QvPsPlotStyleTable, QvRxObject)
QV_GI_CORE_CLASS_MEMBERS(QvPsPlotStyleServices, QvPsPlotStyleServices, QvRxModule)
