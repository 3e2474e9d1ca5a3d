import ezdxf, math
from ezdxf.math import Vec3, Vec2
doc = ezdxf.new('R2010', setup=True)
msp = doc.modelspace()
doc.layers.add('L1', color=3)
msp.add_line((0,0),(10,5), dxfattribs={'layer':'L1','lineweight':35,'true_color':0x123456})
msp.add_circle((5,5),2, dxfattribs={'thickness':1.5})
msp.add_arc((0,0),3,10,200)
msp.add_ellipse((0,0),(4,1),0.5,0,math.pi)
msp.add_lwpolyline([(0,0,0,0,0.5),(3,0,0.2,0.2,0),(3,3)], format='xyseb', dxfattribs={'const_width':0.1})
msp.add_text('Hello', dxfattribs={'height':1.2,'rotation':15,'width':0.8,'oblique':10}).set_placement((1,1))
mt = msp.add_mtext('Line one\\PLine two {\\C1;red}', dxfattribs={'char_height':0.5,'width':8,'attachment_point':5})
mt.set_bg_color(2, scale=1.5)
msp.add_point((2,2))
msp.add_solid([(0,0),(1,0),(0,1),(1,1)])
msp.add_3dface([(0,0,0),(1,0,0),(1,1,1),(0,1,1)])
msp.add_spline([(0,0),(1,2),(3,1),(4,4)])
msp.add_xline((0,0),(1,1)); msp.add_ray((0,0),(1,0))
h = msp.add_hatch(color=2); h.paths.add_polyline_path([(0,0),(5,0),(5,5),(0,5)])
g = msp.add_hatch(); g.set_gradient((255,0,0),(0,0,255),rotation=30); g.paths.add_polyline_path([(10,0),(15,0),(15,5)])
blk = doc.blocks.new('B1'); blk.add_circle((0,0),1); blk.add_attdef('TAG',(0,0),dxfattribs={'height':0.3})
ins = msp.add_blockref('B1',(20,20),dxfattribs={'xscale':2,'rotation':30}); ins.add_attrib('TAG','value',(20,20))
d = msp.add_linear_dim(base=(0,-3),p1=(0,0),p2=(10,0)); d.render()
d2 = msp.add_radius_dim(center=(5,5), radius=2, angle=45); d2.render()
ml = msp.add_multileader_mtext('Standard'); ml.set_content('ML text'); ml.add_leader_line(ezdxf.render.ConnectionSide.left, [Vec2(30,30)]); ml.build(insert=Vec2(35,35))
ld = msp.add_leader([(40,0),(42,2),(45,2)])
msp.add_mesh()
m = msp.add_mesh(); 
with m.edit_data() as md:
    md.vertices=[(0,0,0),(1,0,0),(1,1,0),(0,1,0)]; md.faces=[(0,1,2,3)]
msp.add_wipeout([(50,0),(52,0),(52,2)])
msp.add_polyline3d([(0,0,0),(1,1,1),(2,0,2)])
msp.add_polyface()
msp.add_trace([(0,0),(1,0),(0,1),(1,1)])
msp.add_shape if False else None
doc.header['$LTSCALE']=2.5; doc.header['$DIMSCALE']=3.0; doc.header['$PDMODE']=3
doc.saveas('ez2010.dxf')
for v in ['R2004','R2007']:
    doc.dxfversion = v
    doc.saveas(f'ez{v}.dxf')
